#include "Views/MainWindow/Modes/ModesViewStyling.h"

#include <QColor>
#include <QLabel>
#include <QToolButton>

#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

QLabel* makeModesWrappedLabel(QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QToolButton* makeModesMoreButton(const ViewContext& context, const QString& accessibleName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("…"));
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // The dots are the whole label: the style's menu arrow would be a second one.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton::menu-indicator { image: none; "
                                         "width: 0px; }")
                              .arg(context.primaryLabelColor().name(QColor::HexArgb)));
    return button;
}

QLabel* makeModesLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void styleModesLabel(QLabel& label, const QString& text, const ViewContext& context, FontStyle style,
                     std::optional<FontWeight> weight, const QColor& color) {
    label.setText(text);
    label.setFont(context.font(style, weight));
    QPalette palette = label.palette();
    // The same colour in every state: a label inside a disabled row button (the applied preset)
    // keeps the look its row gives it.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    label.setPalette(palette);
}

QColor setupPresetReviewBadgeColor(const ViewContext& context, SetupPresetReviewBadgeStyle style) {
    switch (style) {
    case SetupPresetReviewBadgeStyle::neutral: return context.secondaryLabelColor();
    case SetupPresetReviewBadgeStyle::safe: return context.color(ThemeToken::success);
    case SetupPresetReviewBadgeStyle::caution: return context.color(ThemeToken::warning);
    case SetupPresetReviewBadgeStyle::confirmation: return context.color(ThemeToken::accentText);
    }
    return context.secondaryLabelColor();
}

} // namespace ulvo

#include <QLayout>

namespace ulvo {

void clearModesLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once (tests and the screen reader no longer find it), deleted once
            // control is back in the event loop, in case it is the widget whose click got here.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        if (QLayout* nested = item->layout()) clearModesLayout(nested);
        delete item;
    }
}

} // namespace ulvo
