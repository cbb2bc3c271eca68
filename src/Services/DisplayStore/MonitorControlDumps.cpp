/*
 * Takes a dump through three stages: the start marks the display busy and launches the run, the
 * completion publishes the report and clears that mark, and settling holds the display under a
 * second mark until a pause has ended. One request ID, made at the start, is handed from stage to
 * stage, and a late callback changes nothing unless its ID is still the one registered for the
 * display. The marks and reports are published through the store's state, while request IDs and
 * cancellation tokens stay in members of the controls.
 */
#include "Services/DisplayStore/MonitorControls.h"

#include <memory>
#include <utility>

#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/DisplayControlError.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Services/DDC/Dump/DDCVCPDumpRunner.h"
#include "Foundation/Clock.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreState.h"

// VCP dumps: every known code read from the selected external monitor within an overall limit,
// one read at a time within its own limit, cancellable; afterwards the display settles until an
// abandoned read has come back and a short pause has passed.

namespace ulvo {

namespace {

// The pause after a dump before the next DDC transaction may start.
constexpr double vcpDumpSettlingPause = 0.5;

} // namespace

// Returns true once the run is under way, not when it has finished; the outcome arrives later in
// completeDDCVCPDump. Each refusal reports its reason as the status and returns false before a
// request is registered, so a refused call leaves nothing to undo.
bool MonitorControls::startSelectedDDCVCPDump(VCPDumpPrivacyMode privacyMode) {
    const auto selected = state().selectedDisplayID.value();
    if (!selected) {
        store_.reportStatus(DDCStoreStatusText::dumpNeedsSelection());
        return false;
    }
    const auto display = ddcDisplaySnapshot(*selected);
    if (!display) {
        store_.reportStatus(DisplayControlError::displayNotFound(*selected).description());
        return false;
    }
    if (display->isBuiltin) {
        store_.reportStatus(DDCStoreStatusText::dumpBuiltInDisplay());
        return false;
    }
    const DisplayID displayID = display->id;
    // The leases are tested by name as well as the busy state, since a probe that timed out keeps
    // its lease until it has really ended, and a dump must not overlap it on the wire.
    if (isDDCBusy(displayID) || hasDDCProbePhysicalLease(displayID) || hasDDCWritePhysicalLease(displayID)) {
        store_.reportStatus(DDCStoreStatusText::busyRefusal());
        return false;
    }

    const auto requestID = UUID::random();
    dumpRequestIDs_[displayID] = requestID;
    auto busy = state().ddcVCPDumpBusyDisplayIDs.value();
    busy.insert(displayID);
    store_.publishIfChanged(state().ddcVCPDumpBusyDisplayIDs, std::move(busy));
    store_.reportStatus(DDCStoreStatusText::dumpStarted());
    const auto generatedAt = store_.now();

    const CancellationToken cancellation;
    // The stored copy is what cancelDDCVCPDump reaches and the local one goes to the runner, so
    // cancelling through the map is seen by the run.
    dumpTasks_[displayID] = cancellation;
    // The clock and the queue time the run; the run keeps them (and the controller) alive until
    // it has answered, whatever becomes of the store.
    const auto clock = store_.dependencies().clock;
    const auto mainQueue = store_.dependencies().mainQueue;
    const DDCVCPDumpRunner runner(
        store_.dependencies().ddcController, *clock, *mainQueue,
        DDCVCPDumpBudget{store_.dependencies().ddcVCPDumpTotalTimeout, store_.dependencies().ddcVCPDumpReadTimeout});
    const auto result = runner.run(*display, privacyMode, generatedAt, cancellation);
    store_.completeOnMain<VCPDumpResult>(
        result, [this, clock, mainQueue, displayID, requestID](const VCPDumpResult& finished) {
            completeDDCVCPDump(finished.report, finished.inFlightReadTask, displayID, requestID);
        });
    return true;
}

// Only asks the run to stop. The busy mark, the token and the request ID stay until the run
// answers and completeDDCVCPDump removes them. Without a busy mark the call does nothing and
// reports no status.
void MonitorControls::cancelDDCVCPDump(DisplayID displayID) {
    if (!state().ddcVCPDumpBusyDisplayIDs.value().contains(displayID)) {
        return;
    }
    store_.reportStatus(DDCStoreStatusText::dumpCancelRequested());
    if (const auto task = dumpTasks_.find(displayID); task != dumpTasks_.end()) {
        task->second.cancel();
    }
}

void MonitorControls::completeDDCVCPDump(const VCPDumpReport& report,
                                         const std::optional<VCPDumpInFlightRead>& inFlightReadTask,
                                         DisplayID displayID, const UUID& requestID) {
    const auto current = dumpRequestIDs_.find(displayID);
    if (current == dumpRequestIDs_.end() || current->second != requestID) {
        return;
    }
    // The report is kept whatever the ending, so a cancelled or timed-out dump also replaces the
    // display's earlier report.
    auto reports = state().ddcVCPDumpReports.value();
    reports[displayID] = report;
    store_.publishIfChanged(state().ddcVCPDumpReports, std::move(reports));
    dumpTasks_.erase(displayID);
    dumpRequestIDs_.erase(displayID);
    auto busy = state().ddcVCPDumpBusyDisplayIDs.value();
    busy.erase(displayID);
    store_.publishIfChanged(state().ddcVCPDumpBusyDisplayIDs, std::move(busy));

    beginDDCVCPDumpSettling(displayID, requestID, inFlightReadTask);

    // Cancellation is tested first: a report with both cancelled and timedOut set counts as
    // cancelled, in the status text and the flight event alike.
    const auto ending = report.cancelled  ? DDCStoreStatusText::DumpEnding::cancelled
                        : report.timedOut ? DDCStoreStatusText::DumpEnding::timedOut
                                          : DDCStoreStatusText::DumpEnding::completed;
    const auto outcome =
        ending == DDCStoreStatusText::DumpEnding::cancelled  ? DisplayFlightRecorderDDCOutcome::cancelled
        : ending == DDCStoreStatusText::DumpEnding::timedOut ? DisplayFlightRecorderDDCOutcome::timedOut
                                                             : DisplayFlightRecorderDDCOutcome::succeeded;
    appendDDCFlightEvent(DisplayFlightRecorderEvent::ddc(store_.dependencies().flightRecorderClock->now(),
                                                         DisplayFlightRecorderDDCKind::vcpDump, outcome, std::nullopt,
                                                         DDCReliabilityDurationBucket::none));
    store_.reportStatus(DDCStoreStatusText::dumpFinished(ending));
}

void MonitorControls::beginDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID,
                                              const std::optional<VCPDumpInFlightRead>& inFlightReadTask) {
    // Overwrites the ID of an earlier settling of the same display, whose pending pause then finds
    // a different ID in finishDDCVCPDumpSettling and leaves the newer mark alone.
    dumpSettlingRequestIDs_[displayID] = requestID;
    auto settling = state().ddcVCPDumpSettlingDisplayIDs.value();
    settling.insert(displayID);
    store_.publishIfChanged(state().ddcVCPDumpSettlingDisplayIDs, std::move(settling));

    const auto pauseThenFinish = [this, displayID, requestID] {
        store_.postAfter(vcpDumpSettlingPause,
                         [this, displayID, requestID] { finishDDCVCPDumpSettling(displayID, requestID); });
    };
    // With no read in flight the pause starts at once, so the display is released about 0.5 s
    // after completion. If a read comes back 3 s later, the release follows at about 3.5 s.
    if (inFlightReadTask) {
        // The pause starts only once the abandoned read has come back, however long it takes.
        store_.completeOnMain<DDCControlResult>(*inFlightReadTask,
                                                [pauseThenFinish](const DDCControlResult&) { pauseThenFinish(); });
    } else {
        pauseThenFinish();
    }
}

void MonitorControls::finishDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID) {
    const auto found = dumpSettlingRequestIDs_.find(displayID);
    if (found == dumpSettlingRequestIDs_.end() || found->second != requestID) {
        return;
    }
    dumpSettlingRequestIDs_.erase(found);
    auto settling = state().ddcVCPDumpSettlingDisplayIDs.value();
    settling.erase(displayID);
    store_.publishIfChanged(state().ddcVCPDumpSettlingDisplayIDs, std::move(settling));
}

} // namespace ulvo
