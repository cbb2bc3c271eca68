#include "Views/MainWindow/Display/DisplayPageText.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "Models/Navigation/QuillaneMainWindowNavigation.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {

QLabel* makeDisplayPageLabel(QWidget* parent, bool wraps) {
    if (!wraps) return new QLabel(parent);
    auto* label = new QuillaneWrappingLabel(parent);
    label->setWordWrap(true);
    return label;
}

void styleDisplayPageLabel(const QuillaneViewContext& context, QLabel& label, const QString& text,
                           QuillaneFontStyle style, const QColor& color, std::optional<QuillaneFontWeight> weight) {
    label.setText(text);
    label.setFont(context.font(style, weight));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

QPushButton* makeDisplayPageLink(QWidget* parent) {
    auto* link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return link;
}

void styleDisplayPageLink(const QuillaneViewContext& context, QPushButton& link, const QString& text) {
    link.setText(text);
    link.setFont(context.font(QuillaneFontStyle::callout, QuillaneFontWeight::semibold));
    link.setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0px; text-align: left; "
                                      "background: transparent; }")
                           .arg(context.color(QuillaneThemeToken::accentText).name(QColor::HexArgb)));
}

QWidget* makeDisplayPageDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

void styleDisplayPageDivider(const QuillaneViewContext& context, QWidget& divider) {
    QPalette palette = divider.palette();
    palette.setColor(QPalette::Window, context.color(QuillaneThemeToken::border));
    divider.setPalette(palette);
}

QColor displayPageMutedTint(const QuillaneViewContext& context) {
    return context.color(QuillaneThemeToken::textMuted);
}

const DisplaySnapshot* displayPageSnapshot(const DisplayStoreState& state, DisplayID displayID) {
    for (const auto& display : state.displays.value()) {
        if (display.id == displayID) return &display;
    }
    return nullptr;
}

void requestDisplayPageNavigation(MainWindowTarget target) {
    QuillaneMainWindowNavigation::setPendingTarget(target);
    QuillaneMainWindowNavigation::postTargetRequested(target);
}

} // namespace ulvo
