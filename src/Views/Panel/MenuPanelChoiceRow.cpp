#include "Views/Panel/MenuPanelChoiceRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/InterfaceText.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

MenuPanelChoiceRow::MenuPanelChoiceRow(ViewContext& context, bool secondLineWraps, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 8, 2, 8);
    rows->setSpacing(4);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    rows->addLayout(layout);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    firstLine_ = new WrappingLabel(this);
    secondLine_ = secondLineWraps ? new WrappingLabel(this) : new QLabel(this);
    firstLine_->setWordWrap(true);
    secondLine_->setWordWrap(secondLineWraps);
    for (QLabel* label : {firstLine_, secondLine_}) {
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    button_ = new QToolButton(this);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new QMenu(button_);
    button_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { (void)menu(); });
    layout->addWidget(button_, 0, Qt::AlignVCenter);
    // Under the texts and the button, across the whole row: a reason of several sentences would
    // make a tall narrow column beside the button.
    reason_ = new WrappingLabel(this);
    reason_->setTextFormat(Qt::PlainText);
    reason_->setWordWrap(true);
    reason_->hide();
    rows->addWidget(reason_);
}

QMenu& MenuPanelChoiceRow::menu() const {
    if (auto fill = std::exchange(pendingMenu_, nullptr)) fill();
    return *menu_;
}

void MenuPanelChoiceRow::setButtonText(const QString& text) {
    button_->setText(withoutMnemonic(text) + QStringLiteral(" ↕"));
    // The chevron is drawn, not said.
    button_->setAccessibleName(text);
    button_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    // The label carries its own up-down chevron (the style's menu arrow would be a second one) and
    // takes the scheme's primary text colour, which a styled button does not take from its palette.
    // Its padding keeps the text clear of the focus ring drawn over its edges. Disabled, it takes
    // the muted colour, so that it does not look as if it could open.
    button_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; outline: none; background: transparent; "
                       "padding: %2px; }"
                       "QToolButton:disabled { color: %3; }"
                       "QToolButton::menu-indicator { image: none; width: 0px; }")
            .arg(context_.primaryLabelColor().name(QColor::HexArgb))
            .arg(focusRingClearance)
            .arg(context_.color(ThemeToken::textMuted).name(QColor::HexArgb)));
}

void MenuPanelChoiceRow::setUnavailableReason(const QString& reason) {
    const bool unavailable = !reason.isEmpty();
    reason_->setVisible(unavailable);
    reason_->setText(reason);
    if (unavailable) {
        setLabelLook(*reason_, context_.font(FontStyle::caption2, FontWeight::regular), context_.secondaryLabelColor());
    }
    button_->setEnabled(!unavailable);
    button_->setAccessibleDescription(reason);
}

void MenuPanelChoiceRow::setLabelLook(QLabel& label, const QFont& font, const QColor& color) {
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace ulvo
