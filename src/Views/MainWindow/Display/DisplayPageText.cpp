/*
 * Supplies the building blocks shared by the Display page: factories that create a label, link or
 * divider, and matching style functions that apply colours and, for labels and links, text and
 * font. The factories set what stays the same, so a widget is made once and its style function is
 * called again when text, theme or font may have changed. The other functions find a display in
 * the store's state, register the DDC activity fields with a binding, and send a navigation
 * request.
 */
#include "Views/MainWindow/Display/DisplayPageText.h"

#include <QColor>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

QLabel* makeDisplayPageLabel(QWidget* parent, bool wraps) {
    if (!wraps) return new QLabel(parent);
    auto* label = new WrappingLabel(parent);
    // styleDisplayPageLabel() tests this flag later and sets a one-line minimum height only on
    // labels without it.
    label->setWordWrap(true);
    return label;
}

void styleDisplayPageLabel(const ViewContext& context, QLabel& label, const QString& text, FontStyle style,
                           const QColor& color, std::optional<FontWeight> weight) {
    label.setText(text);
    label.setFont(context.font(style, weight));
    // A full line's height: Korean glyphs alone measure a pixel shorter than the font's line.
    if (!label.wordWrap()) label.setMinimumHeight(QFontMetrics(label.font()).height());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

QPushButton* makeDisplayPageLink(QWidget* parent) {
    auto* link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    // Keeps the link at its size hint, so a layout does not stretch the clickable area past the
    // text.
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return link;
}

void styleDisplayPageLink(const ViewContext& context, QPushButton& link, const QString& text) {
    link.setText(text);
    link.setFont(context.font(FontStyle::callout, FontWeight::semibold));
    const QString sheet =
        QStringLiteral("QPushButton { color: %1; border: none; outline: none; padding: 0px; text-align: left; "
                       "background: transparent; }")
            .arg(context.color(ThemeToken::accentText).name(QColor::HexArgb));
    // A style sheet set again, even the same one, restyles the button and lays its card out anew;
    // the cards holding these links redraw at every monitor write.
    if (link.styleSheet() != sheet) link.setStyleSheet(sheet);
}

QWidget* makeDisplayPageDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // Makes Qt paint the palette's Window colour, which styleDisplayPageDivider() sets to the
    // border colour.
    line->setAutoFillBackground(true);
    return line;
}

void styleDisplayPageDivider(const ViewContext& context, QWidget& divider) {
    QPalette palette = divider.palette();
    palette.setColor(QPalette::Window, context.color(ThemeToken::border));
    divider.setPalette(palette);
}

QColor displayPageMutedTint(const ViewContext& context) {
    return context.color(ThemeToken::textMuted);
}

// Returns a pointer into the store's list, so it must not be kept past a change of that list; null
// when no display has the id.
const DisplaySnapshot* displayPageSnapshot(const DisplayStoreState& state, DisplayID displayID) {
    for (const auto& display : state.displays.value()) {
        if (display.id == displayID) return &display;
    }
    return nullptr;
}

void watchDisplayPageDDCActivity(StoreBinding& binding, const DisplayStoreState& state) {
    binding.watch(state.ddcProbeBusyDisplayIDs);
    binding.watch(state.ddcProbeSettlingDisplayIDs);
    binding.watch(state.ddcProbePhysicalLeaseRequestIDs);
    binding.watch(state.ddcWritePhysicalLeaseRequestIDs);
    binding.watch(state.ddcVCPDumpBusyDisplayIDs);
    binding.watch(state.ddcVCPDumpSettlingDisplayIDs);
}

void requestDisplayPageNavigation(MainWindowTarget target) {
    // The target is stored before the request is posted, so a receiver that reacts at once already
    // finds it pending.
    MainWindowNavigationRequests::setPendingTarget(target);
    MainWindowNavigationRequests::postTargetRequested(target);
}

} // namespace ulvo
