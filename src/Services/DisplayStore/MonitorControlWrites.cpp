/*
 * Carries one control value to a monitor and settles what depends on the answer: the control's
 * status, the cached snapshot, the reliability counts and the flight recorder. setDDCControl
 * gathers the facts for admission, records the start and submits to the queue; the result comes
 * back through handleDDCWriteResult once the current connection token has been resolved. The
 * request number links these steps, and comparing it with the one stored in the status tells a
 * current result from an overtaken one. A timeout opens a second path, in which the display is
 * leased until the queue reports it unblocked and the affected controls are then read back.
 */
#include "Services/DisplayStore/MonitorControls.h"

#include <algorithm>
#include <utility>

#include "Models/DDC/DDCInputSource.h"
#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/DDC/StoreRules/DDCEvidenceRules.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/RecoveryJournal/EmergencyRecoveryOutcome.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/WriteQueue/DDCWriteQueueing.h"
#include "Services/Displays/DisplayManaging.h"
#include "Foundation/Clock.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

// DDC writes: the one entry every monitor write passes, its admission checks, the hand-off to
// the write queue and the return of the result, which is dropped when the display changed or a
// newer request for the same control owns its status.

namespace ulvo {

namespace {

// Returns a copy, not a reference, so the value stays usable after the map is changed or published
// again.
template <typename Map, typename Key>
auto ddcWriteLookup(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<typename Map::mapped_type>(found->second);
}

} // namespace

// Turns a slider position into a raw value using the control as last read into the snapshot. When
// the conversion gives nothing, no request is made and the user is told that a probe is required.
bool MonitorControls::setDDCControl(DDCVCPCode code, double normalizedValue, DisplayID displayID) {
    std::optional<DDCControlValue> control;
    if (const auto snapshot = ddcWriteLookup(state().ddcSnapshots.value(), displayID)) {
        control = ddcWriteLookup(snapshot->values, code);
    }
    const auto rawValue = ddcSliderRawValue(code, normalizedValue, control);
    if (!rawValue) {
        store_.reportStatus(DDCStoreStatusText::refusal(DDCTrafficRefusal::probeRequired, store_.language()));
        return false;
    }
    // The kind matters later: publishDDCWriteOutcome starts brightness synchronization only for a
    // slider's final value.
    return setDDCControl(code, *rawValue, displayID, DDCWriteRequestKind::sliderFinalValue);
}

// True means the request was handed to the queue, not that the monitor took the value; the outcome
// shows up later in the write status. False means it was refused and nothing was sent.
bool MonitorControls::setDDCControl(DDCVCPCode code, std::uint16_t rawValue, DisplayID displayID,
                                    DDCWriteRequestKind kind) {
    const auto connectionAware = connectionAwareDDCController();
    DDCWriteAdmissionContext context;
    // One of these is enough to count as pending traffic: a settling probe, a physical lease of a
    // probe or a write, or a VCP dump that is running or settling.
    context.physicalTrafficPending = state().ddcProbeSettlingDisplayIDs.value().contains(displayID) ||
                                     hasDDCProbePhysicalLease(displayID) || hasDDCWritePhysicalLease(displayID) ||
                                     state().ddcVCPDumpBusyDisplayIDs.value().contains(displayID) ||
                                     state().ddcVCPDumpSettlingDisplayIDs.value().contains(displayID);
    context.recoveryBarrierRaised = evidence_.ddcRecoveryBarrierRequestIDs.contains(displayID);
    if (const auto snapshot = ddcWriteLookup(state().ddcSnapshots.value(), displayID)) {
        context.snapshotBrightness = ddcWriteLookup(snapshot->values, DDCVCPCode::brightness);
    }
    context.connectionAware = connectionAware != nullptr;
    // The first token belongs to the connection the cached values came from, the second to the one
    // recorded by the last refresh. Either can be missing and is then passed on as empty.
    context.snapshotConnectionToken = ddcWriteLookup(evidence_.ddcSnapshotConnectionTokensByDisplayID, displayID);
    context.hardwareConnectionToken = ddcWriteLookup(evidence_.hardwareConnectionTokensByDisplayID, displayID);

    // Nothing is recorded before this decision, so a refused write leaves no status, context,
    // start time or recovery barrier to clean up.
    const auto admission =
        DDCWriteAdmission::decide(code, rawValue, kind, context, ddcTokenCurrentness(connectionAware));
    if (admission.refusal) {
        const auto text = DDCStoreStatusText::refusal(*admission.refusal, store_.language());
        if (DDCStoreStatusText::isFixedPair(*admission.refusal)) {
            store_.assignStatusMessage(text);
        } else {
            store_.reportStatus(text);
        }
        return false;
    }

    DDCWriteRequest request;
    request.id = UUID::random();
    request.key = DDCWriteKey{displayID, code};
    // The raw value and the token are taken from the admission, not from the arguments, so what is
    // sent is what was admitted.
    request.rawValue = admission.rawValue;
    request.kind = kind;
    request.connectionToken = admission.connectionToken;
    // Raised before the submit, so that the next write to this display is judged with the barrier
    // up. A second recovery write takes the barrier over, and then only its own result lowers it.
    if (kind == DDCWriteRequestKind::emergencyRecovery) {
        evidence_.ddcRecoveryBarrierRequestIDs[displayID] = request.id;
    }
    // Has to precede the submit: a result whose request has no recorded context is rejected.
    recordDDCWriteStart(request);

    const auto pendingText = DDCStoreStatusText::writePending(code);
    // Overwriting the entry gives this request ownership of the status. If request A is pending
    // and B follows for the same control, A's result finds B's number here and is only counted as
    // overtaken.
    auto statuses = state().ddcWriteStatuses.value();
    statuses[request.key] =
        DDCWriteStatus{request.id, request.key, DDCWriteStatusPhase::pending, request.rawValue, pendingText};
    store_.publishIfChanged(state().ddcWriteStatuses, std::move(statuses));
    store_.reportStatus(pendingText);
    facets_.diagnostics->markStatusMessageDDCValues();

    // The token is resolved only after the write has ended, so a reconnection during the write can
    // be noticed. The result is captured by value because the second callback runs after the first
    // one's reference may be gone.
    store_.completeOnMain<DDCWriteResult>(store_.dependencies().ddcWriteQueue->submit(request, CancellationToken()),
                                          [this, displayID](const DDCWriteResult& result) {
                                              store_.completeOnMain<std::optional<DDCConnectionToken>>(
                                                  resolveDDCConnectionToken(connectionAwareDDCController(), displayID),
                                                  [this, result](const std::optional<DDCConnectionToken>& observed) {
                                                      handleDDCWriteResult(result, observed);
                                                  });
                                          });
    return true;
}

// Stores what the result will be checked against: the start time, the display key at this moment
// and the token sent with the request.
void MonitorControls::recordDDCWriteStart(const DDCWriteRequest& request) {
    writeStartDates_[request.id] = store_.now();
    const DisplayID displayID = request.key.displayID;
    // Without a display there is no context, so the result will later be rejected; the start time
    // and the begun write are recorded all the same.
    if (const auto display = ddcDisplaySnapshot(displayID)) {
        const auto key = DDCEvidenceRules::displayKey(*display);
        evidence_.ddcWriteDisplayContextsByRequestID[request.id] =
            DDCWriteDisplayContext{displayID, key, request.connectionToken};
        // Ties the summary and the status to the monitor being written to; pruneEvidence compares
        // these keys to decide whether they still describe the attached one.
        evidence_.ddcReliabilityDisplayKeys[displayID] = key;
        evidence_.ddcWriteStatusDisplayKeys[request.key] = key;
    }
    auto summaries = state().ddcReliabilitySummaries.value();
    // The subscript creates an empty summary for a display's first write.
    summaries[displayID].beginWrite();
    store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
}

// Decides whether the result still speaks about the monitor the write was meant for. It changes
// nothing; handleDDCWriteResult does the cleaning up either way.
bool MonitorControls::shouldAcceptDDCWriteResultForCurrentDisplay(
    const DDCWriteResult& result, const std::optional<DDCConnectionToken>& observedToken) const {
    // A mark is final. If monitor A is swapped for B and then back to A during the write, the keys
    // match again, but the result is still rejected because a refresh in between marked it.
    if (evidence_.invalidatedDDCWriteEvidenceRequestIDs.contains(result.requestID)) {
        return false;
    }
    const auto context = ddcWriteLookup(evidence_.ddcWriteDisplayContextsByRequestID, result.requestID);
    if (!context || context->displayID != result.key.displayID) {
        return false;
    }
    const auto connectionAware = connectionAwareDDCController();
    // Compares the token sent with the request, the one returned with the result and the one
    // observed after the write.
    if (!DDCEvidenceRules::acceptsWriteConnection(context->connectionToken, result.connectionToken, observedToken,
                                                  connectionAware != nullptr, ddcTokenCurrentness(connectionAware))) {
        return false;
    }
    // The display has to exist and have the same key as at the start, because a display number
    // alone can pass to another monitor.
    const auto display = ddcDisplaySnapshot(result.key.displayID);
    return display && DDCEvidenceRules::displayKey(*display) == context->displayKey;
}

// A missing status does not block the result; only a status held by another request does.
bool MonitorControls::shouldPublishTerminalWriteResult(const DDCWriteResult& result) const {
    const auto status = ddcWriteLookup(state().ddcWriteStatuses.value(), result.key);
    return !status || status->requestID == result.requestID;
}

// Sorts a result into rejected, overtaken or current. The closing steps run for all three, so a
// rejected recovery write also lowers its barrier.
void MonitorControls::handleDDCWriteResult(const DDCWriteResult& result,
                                           const std::optional<DDCConnectionToken>& observedToken) {
    const DisplayID displayID = result.key.displayID;
    if (!shouldAcceptDDCWriteResultForCurrentDisplay(result, observedToken)) {
        // The display has gone, changed or been reconnected: only this write's own pending
        // status goes, silently.
        writeStartDates_.erase(result.requestID);
        auto statuses = state().ddcWriteStatuses.value();
        // If a newer request already owns the entry, its pending status is left alone.
        if (const auto found = statuses.find(result.key);
            found != statuses.end() && found->second.requestID == result.requestID) {
            statuses.erase(found);
            evidence_.ddcWriteStatusDisplayKeys.erase(result.key);
            store_.publishIfChanged(state().ddcWriteStatuses, std::move(statuses));
        }
    } else {
        if (result.failureCategory == DDCWriteFailureCategory::timeout) {
            // A write that timed out may still be on the wire, stale or not, and may or may not
            // have reached the monitor: its control is read again once the lease ends.
            noteDDCWriteReadBack(result);
            // Comes after the noting above, because the end of the lease takes the list of
            // controls to read.
            beginDDCWritePhysicalLease(displayID, result.requestID, result.connectionToken);
        }
        // An overtaken result updates the counts and the flight recorder but not the snapshot or
        // the status, which belong to the newer request.
        if (!shouldPublishTerminalWriteResult(result)) {
            recordStaleDDCWriteResult(result);
        } else {
            recordDDCWriteResult(result);
            publishDDCWriteOutcome(result);
        }
    }

    finishDDCRecoveryBarrierIfCurrent(result);
    // Erased last, because noting a read-back and publishing an applied value both still look up
    // the context.
    evidence_.ddcWriteDisplayContextsByRequestID.erase(result.requestID);
    evidence_.invalidatedDDCWriteEvidenceRequestIDs.erase(result.requestID);
    // Media-key steps that arrived during the write go next; the drain finds nothing to send
    // when none arrived.
    facets_.mediaKeys->scheduleDrain(displayID);
}

// Turns a current result into a snapshot change, a write status and a status line. An applied
// write updates the cached values, a superseded one returns without a message, and a failed one
// leaves the snapshot as it was.
void MonitorControls::publishDDCWriteOutcome(const DDCWriteResult& result) {
    const DisplayID displayID = result.key.displayID;
    const DDCVCPCode code = result.key.code;
    std::string text;
    // A write status keeps its text in Korean, the source text, so that whoever shows it
    // localizes it in the language shown then; `text` is the status line's, in the language now.
    std::string statusText;
    DDCWriteStatusPhase phase = DDCWriteStatusPhase::failed;
    bool textIsFixedPair = false;

    if (const auto* applied = std::get_if<DDCWriteResultOutcome::Applied>(&result.outcome.value)) {
        const auto& readBack = applied->value;
        if (code == DDCVCPCode::brightness) {
            facets_.brightness->restoreSoftwareDimmingFallbackIfNeeded(displayID);
        }
        auto snapshots = state().ddcSnapshots.value();
        // The right side is evaluated before the subscript inserts, so a display without a
        // snapshot is looked up as empty and not as a default one.
        snapshots[displayID] = DDCEvidenceRules::snapshotAfterAppliedWrite(
            displayID, ddcWriteLookup(snapshots, displayID),
            ddcWriteLookup(evidence_.ddcSnapshotConnectionTokensByDisplayID, displayID), result.connectionToken,
            readBack);
        store_.publishIfChanged(state().ddcSnapshots, std::move(snapshots));
        if (const auto context = ddcWriteLookup(evidence_.ddcWriteDisplayContextsByRequestID, result.requestID)) {
            evidence_.ddcSnapshotDisplayKeys[displayID] = context->displayKey;
        }
        // The token has to describe the same connection as the snapshot just published. A result
        // without a token therefore removes the older one, which would otherwise vouch for values
        // it did not come with.
        if (result.connectionToken) {
            evidence_.ddcSnapshotConnectionTokensByDisplayID[displayID] = *result.connectionToken;
        } else {
            evidence_.ddcSnapshotConnectionTokensByDisplayID.erase(displayID);
        }
        const auto valueText = code == DDCVCPCode::inputSource ? ddcInputSourceValueText(readBack.current, displayID)
                                                               : readBack.percentLabel();
        text = DDCStoreStatusText::writeApplied(code, valueText);
        phase = DDCWriteStatusPhase::succeeded;
    } else if (std::holds_alternative<DDCWriteResultOutcome::SupersededBy>(result.outcome.value)) {
        // The newer request owns the status.
        return;
    } else {
        const auto& failure = std::get<DDCWriteResultOutcome::Failed>(result.outcome.value);
        // Tried before the recovery wording, so a recovery write that software dimming replaced is
        // reported as replaced and not as unreachable.
        if (facets_.brightness->applySoftwareDimmingFallbackIfEnabled(result)) {
            text = DDCStoreStatusText::softwareDimmingReplacedWrite(store_.language());
            statusText = DDCStoreStatusText::softwareDimmingReplacedWrite(Language::korean);
            textIsFixedPair = true;
        } else if (result.kind == DDCWriteRequestKind::emergencyRecovery) {
            // Recovery writes to several monitors at once: the status line says which one it could
            // not reach; the write's own status, shown beside that monitor, says why.
            text = EmergencyRecoveryOutcome::ddcWriteFailure(
                store_.displayLabel(displayID), localizedString(store_.language(), failure.message), store_.language());
            statusText = failure.message;
            textIsFixedPair = true;
        } else {
            text = failure.message;
        }
    }

    if (!textIsFixedPair) statusText = text;
    auto statuses = state().ddcWriteStatuses.value();
    // The status keeps the raw value that was requested, even after a success; what the monitor
    // reported is in the snapshot.
    statuses[result.key] =
        DDCWriteStatus{result.requestID, result.key, phase, result.requestedRawValue, std::move(statusText)};
    store_.publishIfChanged(state().ddcWriteStatuses, std::move(statuses));
    if (textIsFixedPair) {
        store_.assignStatusMessage(text);
    } else {
        store_.reportStatus(text);
    }
    facets_.diagnostics->markStatusMessageDDCValues();

    // Only a slider's final brightness value spreads to other displays, and only once the monitor
    // has taken it. Failed writes and writes of another kind stop here.
    if (phase == DDCWriteStatusPhase::succeeded && code == DDCVCPCode::brightness &&
        result.kind == DDCWriteRequestKind::sliderFinalValue && state().brightnessSyncEnabled.value()) {
        const auto& readBack = std::get<DDCWriteResultOutcome::Applied>(result.outcome.value).value;
        // Sharing a fraction lets displays with different ranges follow each other: 60 of 80 gives
        // 0.75. A maximum of 0 gives 0.0 without dividing, and 120 of 100 is held at 1.0.
        const double normalized =
            readBack.maximum == 0
                ? 0.0
                : std::clamp(static_cast<double>(readBack.current) / static_cast<double>(readBack.maximum), 0.0, 1.0);
        if (const auto targets = facets_.brightness->brightnessSyncTargetDisplays(displayID)) {
            facets_.brightness->applySynchronizedBrightness(displayID, normalized, *targets);
        }
    }
}

// Counts the write without a duration: the start time is discarded unused, and the event gets the
// empty duration bucket.
void MonitorControls::recordStaleDDCWriteResult(const DDCWriteResult& result) {
    writeStartDates_.erase(result.requestID);
    const auto status = ddcWriteReliabilityStatus(result);
    auto summaries = state().ddcReliabilitySummaries.value();
    summaries[result.key.displayID].countOvertakenWrite(status);
    store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
    appendDDCFlightEvent(DisplayFlightRecorderEvent::ddc(
        store_.dependencies().flightRecorderClock->now(), displayFlightRecorderDDCKind(result.kind),
        displayFlightRecorderDDCOutcome(status), result.failureCategory, DDCReliabilityDurationBucket::none));
}

void MonitorControls::recordDDCWriteResult(const DDCWriteResult& result) {
    const auto finishedAt = store_.now();
    std::optional<std::int64_t> duration;
    // The duration stays empty when no start time is found, and the completion is still counted.
    // Removing the entry here keeps the table from growing with finished writes.
    if (const auto start = writeStartDates_.find(result.requestID); start != writeStartDates_.end()) {
        duration = elapsedMilliseconds(start->second, finishedAt);
        writeStartDates_.erase(start);
    }
    const auto status = ddcWriteReliabilityStatus(result);
    auto summaries = state().ddcReliabilitySummaries.value();
    auto& summary = summaries[result.key.displayID];
    summary.completeWrite(status, duration);
    // Read before the map is moved away on the next line, since the summary is a reference into
    // it.
    const auto bucket = summary.lastWriteDurationBucket();
    store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
    appendDDCFlightEvent(DisplayFlightRecorderEvent::ddc(finishedAt, displayFlightRecorderDDCKind(result.kind),
                                                         displayFlightRecorderDDCOutcome(status),
                                                         result.failureCategory, bucket));
}

// Holds the display after a timeout until the queue reports it unblocked. There is one lease per
// display: if write B times out while A's lease is open, A's wait is cancelled and the lease
// carries B's number.
void MonitorControls::beginDDCWritePhysicalLease(DisplayID displayID, const UUID& requestID,
                                                 const std::optional<DDCConnectionToken>& connectionToken) {
    if (const auto task = evidence_.ddcWritePhysicalLeaseTasks.find(displayID);
        task != evidence_.ddcWritePhysicalLeaseTasks.end()) {
        task->second.cancel();
    }
    auto leases = state().ddcWritePhysicalLeaseRequestIDs.value();
    leases[displayID] = requestID;
    // Published before the wait starts, so that the callback finds its own request number.
    store_.publishIfChanged(state().ddcWritePhysicalLeaseRequestIDs, std::move(leases));

    const CancellationToken wait;
    // The stored token and the one given to the wait are the same, which lets a later lease,
    // forgetEvidenceOf or cancelWriteLeases cancel this wait.
    evidence_.ddcWritePhysicalLeaseTasks[displayID] = wait;
    store_.completeOnMain<DDCDisplayUnblockResult>(
        store_.dependencies().ddcWriteQueue->waitUntilDisplayUnblocked(displayID, connectionToken, wait),
        [this, displayID, requestID](const DDCDisplayUnblockResult& result) {
            finishDDCWritePhysicalLease(displayID, requestID, result);
        });
}

void MonitorControls::finishDDCWritePhysicalLease(DisplayID displayID, const UUID& requestID,
                                                  DDCDisplayUnblockResult result) {
    const auto leases = state().ddcWritePhysicalLeaseRequestIDs.value();
    const auto found = leases.find(displayID);
    // A wait that was replaced or forgotten ends here, before it can remove the task of the lease
    // that followed it.
    if (found == leases.end() || found->second != requestID) {
        return;
    }
    evidence_.ddcWritePhysicalLeaseTasks.erase(displayID);
    // With another outcome the lease number stays published and the noted controls stay in the
    // list, as the display was not reported unblocked.
    if (result == DDCDisplayUnblockResult::unblocked) {
        // The reads are handed to the controller before the lease is published as ended, so they
        // are requested ahead of whatever reacts to that change.
        startDDCWriteReadBacks(displayID);
        auto remaining = leases;
        remaining.erase(displayID);
        store_.publishIfChanged(state().ddcWritePhysicalLeaseRequestIDs, std::move(remaining));
    }
}

// Needs the write's context for the display key, so it has to run before handleDDCWriteResult
// erases it.
void MonitorControls::noteDDCWriteReadBack(const DDCWriteResult& result) {
    const DisplayID displayID = result.key.displayID;
    const auto context = ddcWriteLookup(evidence_.ddcWriteDisplayContextsByRequestID, result.requestID);
    if (!context) {
        return;
    }
    auto& readBack = writeReadBacksAfterLease_[displayID];
    // Covers both a newly created entry and one left by another monitor under this number, whose
    // noted controls are dropped.
    if (readBack.displayKey != context->displayKey) {
        readBack = DDCWriteReadBack{context->displayKey, {}, {}};
    }
    // One read per control is enough: two timeouts of brightness and one of another control lead
    // to two reads, not three.
    if (std::find(readBack.codes.begin(), readBack.codes.end(), result.key.code) == readBack.codes.end()) {
        readBack.codes.push_back(result.key.code);
    }
    if (result.kind == DDCWriteRequestKind::emergencyRecovery) {
        // Repeated codes do no harm here, because this list is only searched.
        readBack.recoveryCodes.push_back(result.key.code);
    }
}

void MonitorControls::startDDCWriteReadBacks(DisplayID displayID) {
    const auto found = writeReadBacksAfterLease_.find(displayID);
    if (found == writeReadBacksAfterLease_.end()) {
        return;
    }
    // Taken out of the map before the reads start, so a timeout that happens meanwhile begins a
    // new entry.
    const auto readBack = std::move(found->second);
    writeReadBacksAfterLease_.erase(found);
    const auto display = ddcDisplaySnapshot(displayID);
    if (!display || DDCEvidenceRules::displayKey(*display) != readBack.displayKey) {
        return;
    }
    for (const auto code : readBack.codes) {
        // A write of the control made while the read runs says itself what the monitor holds.
        std::optional<UUID> statusRequestID;
        // Remembered now and compared when the read ends; a different number then means a newer
        // write was requested in between. No status is a valid state too and is remembered as
        // empty.
        if (const auto status = ddcWriteLookup(state().ddcWriteStatuses.value(), DDCWriteKey{displayID, code})) {
            statusRequestID = status->requestID;
        }
        // For a recovery write the status line already names the monitor that was not reached, and
        // the read-back must not replace it.
        const bool keepsStatusLine = std::find(readBack.recoveryCodes.begin(), readBack.recoveryCodes.end(), code) !=
                                     readBack.recoveryCodes.end();
        store_.completeOnMain<DDCControlResult>(
            store_.dependencies().ddcController->read(displayID, code, CancellationToken()),
            [this, displayID, code, key = readBack.displayKey, statusRequestID,
             keepsStatusLine](const DDCControlResult& result) {
                finishDDCWriteReadBack(displayID, code, key, statusRequestID, keepsStatusLine, result);
            });
    }
}

// Replaces the uncertainty after a timeout with what the monitor reports, or removes the cached
// value when the read does not tell.
void MonitorControls::finishDDCWriteReadBack(DisplayID displayID, DDCVCPCode code,
                                             const DDCCapabilityCacheKey& displayKey,
                                             const std::optional<UUID>& statusRequestID, bool keepsStatusLine,
                                             const DDCControlResult& result) {
    // Only for the monitor the write was made to, and only while no newer write of the control
    // has been asked for (that write's own result says what the monitor holds).
    const auto display = ddcDisplaySnapshot(displayID);
    const DDCWriteKey key{displayID, code};
    const auto status = ddcWriteLookup(state().ddcWriteStatuses.value(), key);
    const std::optional<UUID> currentRequestID = status ? std::optional(status->requestID) : std::nullopt;
    // The pending test is needed beside the number test: a write already pending when the read
    // began has an unchanged number, yet its own result will say more.
    if (!display || DDCEvidenceRules::displayKey(*display) != displayKey || currentRequestID != statusRequestID ||
        (status && status->phase == DDCWriteStatusPhase::pending)) {
        return;
    }
    auto snapshots = state().ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    // Without a snapshot there is nothing to correct. A snapshot with no recorded key is taken as
    // belonging to this monitor, and one recorded for another monitor is left alone.
    if (snapshot == snapshots.end() ||
        ddcWriteLookup(evidence_.ddcSnapshotDisplayKeys, displayID).value_or(displayKey) != displayKey) {
        return;
    }
    std::string text;
    // A value returned for a different control is treated like a failed read, so it cannot be
    // stored under this code.
    if (const auto* value = std::get_if<DDCControlValue>(&result); value && value->code == code) {
        snapshot->second.values[code] = *value;
        const auto valueText = code == DDCVCPCode::inputSource ? ddcInputSourceValueText(value->current, displayID)
                                                               : value->percentLabel();
        text = DDCStoreStatusText::writeNotCompleted(code, valueText);
    } else {
        // What the monitor holds is not known: the control shows no value until it is checked
        // again, rather than the one it had before the write.
        snapshot->second.values.erase(code);
        text = DDCStoreStatusText::writeNotCompletedValueUnknown(code);
    }
    store_.publishIfChanged(state().ddcSnapshots, std::move(snapshots));
    auto statuses = state().ddcWriteStatuses.value();
    // The phase stays failed even when the read succeeds, because the write was not confirmed; the
    // text carries the value found. Without an earlier status, a new number and a raw value of 0
    // fill the record.
    statuses[key] = DDCWriteStatus{status ? status->requestID : UUID::random(), key, DDCWriteStatusPhase::failed,
                                   status ? status->requestedRawValue : std::uint16_t{0}, text};
    store_.publishIfChanged(state().ddcWriteStatuses, std::move(statuses));
    if (keepsStatusLine) {
        return;
    }
    store_.reportStatus(text);
    facets_.diagnostics->markStatusMessageDDCValues();
}

void MonitorControls::finishDDCRecoveryBarrierIfCurrent(const DDCWriteResult& result) {
    if (result.kind != DDCWriteRequestKind::emergencyRecovery) {
        return;
    }
    const auto found = evidence_.ddcRecoveryBarrierRequestIDs.find(result.key.displayID);
    // Only the request that holds the barrier lowers it. If recovery write B followed A on the
    // same display, A's result leaves the barrier up for B.
    if (found != evidence_.ddcRecoveryBarrierRequestIDs.end() && found->second == result.requestID) {
        evidence_.ddcRecoveryBarrierRequestIDs.erase(found);
    }
}

// Prefers the name the user saved for this input. Names are stored by display identity and not by
// display number; the first entry with the same raw value wins, and the general label serves when
// the display or a matching entry is missing.
std::string MonitorControls::ddcInputSourceValueText(std::uint16_t value, DisplayID displayID) const {
    if (const auto display = ddcDisplaySnapshot(displayID)) {
        const auto& saved = state().customDDCInputSourcesByDisplayIdentity.value();
        if (const auto sources = saved.find(DisplayIdentity::of(*display).rawValue); sources != saved.end()) {
            for (const auto& source : sources->second) {
                if (source.rawValue == value) {
                    return source.name + " · " + CustomDDCInputSource::rawValueLabel(value);
                }
            }
        }
    }
    return ddcInputSourceLabel(value);
}

} // namespace ulvo
