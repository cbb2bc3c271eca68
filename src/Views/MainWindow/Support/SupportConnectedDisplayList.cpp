/*
 * Draws one clickable row per connected display from the store's display list, the monitor
 * evidence and the display labels. The constructor ties a binding to those store values, and each
 * redraw runs render(), which works out the rows first and then replaces the whole body widget
 * with a new one. Nothing is patched in place, so rows_, buttons_ and body_ describe the same
 * redraw once render() returns. A click writes only the selected display to the store.
 */
#include "Views/MainWindow/Support/SupportConnectedDisplayList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <map>
#include <utility>

#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportRowButton.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

SupportConnectedDisplayList::SupportConnectedDisplayList(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    // render() reads only the display list directly. Evidence and labels reach it through the
    // store's facets, so the values behind them are watched here as well, or a new answer or alias
    // would not redraw the rows.
    binding_->watch(state.displays);
    binding_->watch(state.ddcSnapshots);
    binding_->watch(state.ddcCapabilityCache);
    binding_->watch(state.displayAliasesByKey);
    context_.watchEnvironment(*binding_);
    // Comes last because render() uses layout_ and needs the watches to be in place for later
    // changes.
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SupportConnectedDisplayList::~SupportConnectedDisplayList() = default;

void SupportConnectedDisplayList::render() {
    // The body is rebuilt; the focused control's place keeps the focus, and the page does not scroll.
    const FocusKeeper focus(*this);
    const DisplayStoreDisplayOperations& store = context_.facets().displays;
    const auto& state = context_.state();
    // What each monitor answers, from the one place the Display page's card reads too.
    std::map<DisplayID, DDCSnapshot> evidence;
    // A display without evidence gets no entry, so three displays of which two have evidence give
    // a map of two. The row builder receives the full display list beside it.
    for (const auto& display : state.displays.value()) {
        if (auto known = context_.facets().monitors.monitorControlEvidence(display.id)) {
            evidence.emplace(display.id, std::move(*known));
        }
    }
    rows_ = supportConnectedDisplayRows(
        state.displays.value(), evidence,
        [&store](const DisplaySnapshot& display) { return store.displayLabel(display); }, context_.language());
    // The buttons are children of the old body, so their pointers are dropped before it goes.
    buttons_.clear();
    if (body_) {
        layout_->removeWidget(body_);
        body_->hide();
        // Deletion waits for the event loop, so a row still handling an event is not destroyed
        // under it; hide() takes it off the screen meanwhile.
        body_->deleteLater();
        body_ = nullptr;
    }
    setVisible(!rows_.empty());
    // Leaves body_ null, so the next redraw has nothing to tear down.
    if (rows_.empty()) return;
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QColor muted = context_.color(ThemeToken::textMuted);
    for (const auto& row : rows_) {
        // The divider is a sibling of the button, not part of its clickable area.
        if (row.hasDividerAbove) column->addWidget(makeSupportDivider(context_.color(ThemeToken::border, 0.5), body_));
        auto* button = new SupportRowButton(body_);
        // The row is a button: its status dot and texts keep the focus ring's room from its sides.
        button->row().setContentsMargins(focusRingContentRoom, 7, focusRingContentRoom, 7);
        button->row().setSpacing(9);
        auto* marker = new StatusMarkerView(context_, row.marker, muted, 11, button);
        button->addContent(marker, 0, Qt::AlignTop);
        auto* texts = new QWidget(button);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(3);
        textColumn->addWidget(makeSupportWrappingLabel(context_, QString::fromStdString(row.name), FontStyle::caption,
                                                       FontWeight::semibold, context_.primaryLabelColor(), texts));
        textColumn->addWidget(makeSupportWrappingLabel(context_, QString::fromStdString(row.summaryLine),
                                                       FontStyle::caption2, std::nullopt, muted, texts));
        button->addContent(texts, 1);
        button->setAccessibleName(QString::fromStdString(row.name + ", " + row.summaryLine));
        // The ID is copied because `row` refers into rows_, which the next redraw replaces.
        const DisplayID displayID = row.displayID;
        connect(button, &QAbstractButton::clicked, this,
                [this, displayID] { context_.facets().displays.setSelectedDisplayID(displayID); });
        buttons_.push_back(button);
        column->addWidget(button);
    }
    layout_->addWidget(body_);
}

} // namespace ulvo
