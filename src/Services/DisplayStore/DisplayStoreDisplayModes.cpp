// Display modes: the switch a user asks for on one display, reported in the status line and
// recorded in the flight recorder, offered for undo by the recent-change prompt while it is tried
// for the session, and followed by a refresh so that the display list shows the new mode and bounds.
#include "Foundation/Clock.h"
#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/Displays/DisplayManaging.h"

namespace ulvo {

namespace {

// The name of a mode switch in the recent-change prompt and the journal.
constexpr std::string_view displayModeChangeKind = "해상도";

} // namespace

void DisplayStore::setMode(const DisplayModeSnapshot& mode, DisplayID displayID) {
    // A switch still offered for undo is kept before the next one is tried: undo of this one
    // goes back to it.
    recentChanges_->settleDisplayConfigurationChange();
    const auto* shown = displayDirectory_->displaySnapshot(displayID);
    const std::optional<DisplaySnapshot> before = shown ? std::optional<DisplaySnapshot>(*shown) : std::nullopt;
    const auto startedAt = dependencies_.flightRecorderClock->now();
    if (const auto error = dependencies_.displayManager->setMode(mode, displayID)) {
        recordMode(DisplayFlightRecorderOutcome::failed, 1, startedAt);
        reportStatus(error->description());
        return;
    }
    recordMode(DisplayFlightRecorderOutcome::succeeded, 1, startedAt);
    // Tried for the session, kept once the user lets it stand; undo puts the earlier mode back.
    if (before && before->currentMode && before->currentMode->id != mode.id) {
        recentChanges_->publishDisplayConfigurationChangePrompt({*before}, std::string(displayModeChangeKind),
                                                                {{displayID, *before->currentMode}}, {});
    }
    reportStatus(DDCStoreStatusText::displayModeChanged(mode.label()));
    startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh, dependencies_.screenNamesByDisplayIDProvider());
}

void DisplayStore::recordMode(DisplayFlightRecorderOutcome outcome, std::int64_t count, Date startedAt) {
    if (!internals_.isFlightRecordingEnabled) {
        return;
    }
    const auto finishedAt = dependencies_.flightRecorderClock->now();
    internals_.displayFlightRecorder.append(DisplayFlightRecorderEvent::displayMode(
        finishedAt, outcome, count, ddcReliabilityDurationBucket(elapsedMilliseconds(startedAt, finishedAt))));
}

} // namespace ulvo
