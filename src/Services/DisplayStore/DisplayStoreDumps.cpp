/*
 * Runs a VCP dump on the selected monitor, publishes its report and then holds the display in a
 * settling phase. A start stores a request ID, a cancellation token and a busy mark under the
 * display's number; the answer comes back on the main thread, where completion replaces the busy
 * mark with a settling mark that a delayed call removes. Completion and the end of settling both
 * compare request IDs, so a late answer from a replaced request changes nothing. Cancelling only
 * signals the token, and the busy mark stays until the run has answered.
 */
#include "Services/DisplayStore/DisplayStore.h"

#include <memory>
#include <utility>

#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/DisplayControlError.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Services/DDC/Dump/DDCVCPDumpRunner.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Foundation/Clock.h"

// VCP dumps: every known code read from the selected external monitor within an overall limit,
// one read at a time within its own limit, cancellable; afterwards the display settles until an
// abandoned read has come back and a short pause has passed.

namespace ulvo {

namespace {

// The pause after a dump before the next DDC transaction may start.
constexpr double vcpDumpSettlingPause = 0.5;

} // namespace

// Returns true once the run has been started, not when it has succeeded; the outcome arrives later
// through completeDDCVCPDump. Each refusal posts its own status text and returns false.
bool DisplayStore::startSelectedDDCVCPDump(UlvoVCPDumpPrivacyMode privacyMode) {
    const auto selected = state_.selectedDisplayID.value();
    if (!selected) {
        reportStatus(DDCStoreStatusText::dumpNeedsSelection());
        return false;
    }
    // The selection is only a number and may name a display that can no longer be found, so it is
    // looked up before use.
    const auto display = ddcDisplaySnapshot(*selected);
    if (!display) {
        reportStatus(DisplayControlError::displayNotFound(*selected).description());
        return false;
    }
    if (display->isBuiltin) {
        reportStatus(DDCStoreStatusText::dumpBuiltInDisplay());
        return false;
    }
    const DisplayID displayID = display->id;
    // One of the three is enough to refuse. The test comes before any mark is set, so a refusal
    // leaves nothing to undo.
    if (isDDCBusy(displayID) || hasDDCProbePhysicalLease(displayID) || hasDDCWritePhysicalLease(displayID)) {
        reportStatus(DDCStoreStatusText::busyRefusal());
        return false;
    }

    const auto requestID = makeRequestID();
    // Has to be stored before the run can answer: completion drops an answer whose ID is not found
    // here.
    internals_.ddcVCPDumpRequestIDs[displayID] = requestID;
    auto busy = state_.ddcVCPDumpBusyDisplayIDs.value();
    busy.insert(displayID);
    publishIfChanged(state_.ddcVCPDumpBusyDisplayIDs, std::move(busy));
    reportStatus(DDCStoreStatusText::dumpStarted());
    // Taken before the run, so the time handed to it is that of the start, not of the last read.
    const auto generatedAt = now();

    const CancellationToken cancellation;
    // The map's copy is the one cancelDDCVCPDump signals, while the run gets the local one; this
    // works because copies of the token share one cancelled state.
    internals_.ddcVCPDumpTasks[displayID] = cancellation;
    // The clock and the queue time the run; the run keeps them (and the controller) alive until
    // it has answered, whatever becomes of the store.
    const auto clock = dependencies_.clock;
    const auto mainQueue = dependencies_.mainQueue;
    const DDCVCPDumpRunner runner(
        dependencies_.ddcController, *clock, *mainQueue,
        DDCVCPDumpBudget{dependencies_.ddcVCPDumpTotalTimeout, dependencies_.ddcVCPDumpReadTimeout});
    // The runner is a local and is gone when this method returns, usually before the result is in,
    // so the run must not depend on the runner object itself.
    const auto result = runner.run(*display, privacyMode, generatedAt, cancellation);
    // The clock and the queue are captured though the body never uses them: the capture is what
    // keeps them alive until the answer, so they must not be dropped as unused.
    completeOnMain<UlvoVCPDumpResult>(
        result, [clock, mainQueue, displayID, requestID](DisplayStore& store, const UlvoVCPDumpResult& finished) {
            store.completeDDCVCPDump(finished.report, finished.inFlightReadTask, displayID, requestID);
        });
    return true;
}

// Does nothing, and leaves the status line alone, when no dump is running on the display. The
// token stays in the map until completion removes it, so a second request is harmless.
void DisplayStore::cancelDDCVCPDump(DisplayID displayID) {
    if (!state_.ddcVCPDumpBusyDisplayIDs.value().contains(displayID)) {
        return;
    }
    reportStatus(DDCStoreStatusText::dumpCancelRequested());
    if (const auto task = internals_.ddcVCPDumpTasks.find(displayID); task != internals_.ddcVCPDumpTasks.end()) {
        task->second.cancel();
    }
}

void DisplayStore::completeDDCVCPDump(const UlvoVCPDumpReport& report,
                                      const std::optional<UlvoVCPDumpInFlightRead>& inFlightReadTask,
                                      DisplayID displayID, const UUID& requestID) {
    // Checked before anything is published, so an answer with an outdated ID can neither overwrite
    // a newer report nor clear the busy mark of a newer run.
    const auto current = internals_.ddcVCPDumpRequestIDs.find(displayID);
    if (current == internals_.ddcVCPDumpRequestIDs.end() || current->second != requestID) {
        return;
    }
    auto reports = state_.ddcVCPDumpReports.value();
    reports[displayID] = report;
    publishIfChanged(state_.ddcVCPDumpReports, std::move(reports));
    internals_.ddcVCPDumpTasks.erase(displayID);
    internals_.ddcVCPDumpRequestIDs.erase(displayID);
    auto busy = state_.ddcVCPDumpBusyDisplayIDs.value();
    busy.erase(displayID);
    publishIfChanged(state_.ddcVCPDumpBusyDisplayIDs, std::move(busy));

    // The dump's request ID goes on to name its settling phase, and the abandoned read, if there
    // is one, goes with it.
    beginDDCVCPDumpSettling(displayID, requestID, inFlightReadTask);

    // Cancelled is tested first: a report with both flags set ends as cancelled in the status line
    // and in the flight recorder. With neither flag set the dump counts as completed.
    const auto ending = report.cancelled  ? DDCStoreStatusText::DumpEnding::cancelled
                        : report.timedOut ? DDCStoreStatusText::DumpEnding::timedOut
                                          : DDCStoreStatusText::DumpEnding::completed;
    // Derived from the ending rather than from the report, so the recorder and the status line
    // cannot disagree.
    const auto outcome =
        ending == DDCStoreStatusText::DumpEnding::cancelled  ? DisplayFlightRecorderDDCOutcome::cancelled
        : ending == DDCStoreStatusText::DumpEnding::timedOut ? DisplayFlightRecorderDDCOutcome::timedOut
                                                             : DisplayFlightRecorderDDCOutcome::succeeded;
    appendDDCFlightEvent(DisplayFlightRecorderEvent::ddc(dependencies_.flightRecorderClock->now(),
                                                         DisplayFlightRecorderDDCKind::vcpDump, outcome, std::nullopt,
                                                         DDCReliabilityDurationBucket::none));
    reportStatus(DDCStoreStatusText::dumpFinished(ending));
}

void DisplayStore::beginDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID,
                                           const std::optional<UlvoVCPDumpInFlightRead>& inFlightReadTask) {
    // Replaces the ID of an earlier settling phase on the same display. That phase's delayed call
    // then finds a different ID and leaves the mark to the newer one.
    internals_.ddcVCPDumpSettlingRequestIDs[displayID] = requestID;
    auto settling = state_.ddcVCPDumpSettlingDisplayIDs.value();
    settling.insert(displayID);
    publishIfChanged(state_.ddcVCPDumpSettlingDisplayIDs, std::move(settling));

    // Holds copies of the number and the ID, because it runs after this call has returned and the
    // reference parameter may be gone. The store is passed in at each stage instead of being
    // captured.
    const auto pauseThenFinish = [displayID, requestID](DisplayStore& store) {
        store.postAfter(vcpDumpSettlingPause, [displayID, requestID](DisplayStore& later) {
            later.finishDDCVCPDumpSettling(displayID, requestID);
        });
    };
    // The abandoned read's result is ignored; only its return matters, as it shows that the read
    // no longer occupies the display.
    if (inFlightReadTask) {
        // The pause starts only once the abandoned read has come back, however long it takes.
        completeOnMain<DDCControlResult>(
            *inFlightReadTask,
            [pauseThenFinish](DisplayStore& store, const DDCControlResult&) { pauseThenFinish(store); });
    } else {
        pauseThenFinish(*this);
    }
}

// Removes the settling mark only for the phase that set it; a delayed call from a replaced phase
// returns without a change.
void DisplayStore::finishDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID) {
    const auto found = internals_.ddcVCPDumpSettlingRequestIDs.find(displayID);
    if (found == internals_.ddcVCPDumpSettlingRequestIDs.end() || found->second != requestID) {
        return;
    }
    internals_.ddcVCPDumpSettlingRequestIDs.erase(found);
    auto settling = state_.ddcVCPDumpSettlingDisplayIDs.value();
    settling.erase(displayID);
    publishIfChanged(state_.ddcVCPDumpSettlingDisplayIDs, std::move(settling));
}

} // namespace ulvo
