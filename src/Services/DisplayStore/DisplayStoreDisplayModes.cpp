// Display modes: the switch a user asks for on one display, reported in the status line and
// recorded in the flight recorder, followed by a refresh so that the display list shows the new
// mode and bounds.
#include "Foundation/Clock.h"
#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/Displays/DisplayManaging.h"

namespace ulvo {

void DisplayStore::setMode(const DisplayModeSnapshot& mode, DisplayID displayID) {
    const auto startedAt = dependencies_.flightRecorderClock->now();
    if (const auto error = dependencies_.displayManager->setMode(mode, displayID)) {
        recordMode(DisplayFlightRecorderOutcome::failed, 1, startedAt);
        reportStatus(error->description());
        return;
    }
    recordMode(DisplayFlightRecorderOutcome::succeeded, 1, startedAt);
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
