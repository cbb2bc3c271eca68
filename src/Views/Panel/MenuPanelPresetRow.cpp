#include "Views/Panel/MenuPanelPresetRow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <utility>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Models/Panel/MenuPanelModeRows.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Modes/SavedColorAdjustment.h"

namespace ulvo {

namespace {

void paintPanelRowText(QLabel& label, const QFont& font, const QColor& color) {
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

MenuPanelPresetRow::MenuPanelPresetRow(ViewContext& context, std::function<void()> openPresets, QWidget* parent)
    : QWidget(parent), context_(context), openPresets_(std::move(openPresets)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 8, 2, 8);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    caption_ = new WrappingLabel(this);
    current_ = new QLabel(this);
    caption_->setWordWrap(true);
    for (QLabel* label : {caption_, current_}) {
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
}

QMenu& MenuPanelPresetRow::menu() const {
    if (auto fill = std::exchange(pendingMenu_, nullptr)) fill();
    return *menu_;
}

void MenuPanelPresetRow::render(const DisplaySnapshot& display) {
    const auto language = context_.language();
    const auto presets = MenuPanelModeRows::presetList(context_.state().customPresets.value());
    // What is saved for the display, as the Modes page reads it: neutral colours shown only by
    // default (a first run) make no preset current.
    const std::optional<ColorAdjustment> saved = savedColorAdjustment(context_.state(), display.id);

    caption_->setText(context_.text("프리셋 · 선택한 디스플레이"));
    paintPanelRowText(*caption_, context_.font(FontStyle::caption2, FontWeight::bold), context_.secondaryLabelColor());
    // One line: a long custom name is elided rather than pushing the menu out.
    const QString current = QString::fromStdString(MenuPanelModeRows::currentPresetTitle(presets, saved, language));
    paintPanelRowText(*current_, context_.font(FontStyle::caption, FontWeight::semibold), context_.primaryLabelColor());
    current_->setToolTip(current);
    current_->setProperty("fullText", current);
    current_->setText(current);
    current_->setMinimumWidth(0);
    current_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    button_->setText(context_.text("프리셋 선택") + QStringLiteral(" ↕"));
    button_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    // The label carries its own up-down chevron (the style's menu arrow would be a second one) and
    // takes the scheme's primary text colour, which a styled button does not take from its palette.
    button_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }"
                                          "QToolButton::menu-indicator { image: none; width: 0px; }")
                               .arg(context_.primaryLabelColor().name(QColor::HexArgb)));

    // Filled when the menu is next shown or asked for: a panel that renders at every change would
    // otherwise make an action per preset each time, for a menu that is seldom opened.
    pendingMenu_ = [this, entries = MenuPanelModeRows::presetEntries(presets, saved, language), displayID = display.id,
                    manage = context_.text("프리셋 관리…")] {
        menu_->clear();
        for (const auto& entry : entries) {
            QAction* action = menu_->addAction(QString::fromStdString(entry.title));
            action->setCheckable(entry.isCurrent);
            action->setChecked(entry.isCurrent);
            action->setEnabled(!entry.isCurrent);
            const DisplayPreset preset = entry.preset;
            connect(action, &QAction::triggered, this,
                    [this, preset, displayID] { context_.facets().presets.applyPreset(preset, displayID); });
        }
        menu_->addSeparator();
        connect(menu_->addAction(manage), &QAction::triggered, this, [this] {
            if (openPresets_) openPresets_();
        });
    };
    setAccessibleName(caption_->text());
    setAccessibleDescription(current);
    update();
}

QString MenuPanelPresetRow::currentPresetText() const {
    return current_->property("fullText").toString();
}

void MenuPanelPresetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(context_.color(ThemeToken::border, 0.5), 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace ulvo
