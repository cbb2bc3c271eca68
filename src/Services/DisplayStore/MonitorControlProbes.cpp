/*
 * Runs a probe as a chain of main-queue callbacks: startDDCProbe registers a request and resolves
 * the display's connection token, beginResolvedDDCProbe sends the probe and resolves the token
 * again, and completeDDCProbe files the result if monitor and connection still match. The shared
 * evidence maps are keyed by display for what is current and by request ID for what held when the
 * request began; comparing the two is how stale answers are dropped. A full probe replaces the
 * display's snapshot, whereas a brightness probe is combined with what is already known.
 */
#include "Services/DisplayStore/MonitorControls.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Models/DDC/StoreRules/DDCEvidenceRules.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayRefresh/DisplayRefreshRules.h"
#include "Models/DisplayIdentity.h"
#include "Models/HardwareAccessMessage.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

// DDC probes: one at a time per display, raced against their time-out on the main queue. A
// probe that times out leaves the display settling (at most the settling time-out) and under a
// physical lease until the abandoned probe has really ended, so that nothing else goes onto the
// wire meanwhile.

namespace ulvo {

namespace {

DDCSnapshot emptyProbeSnapshot(DisplayID displayID) {
    DDCSnapshot snapshot;
    snapshot.displayID = displayID;
    return snapshot;
}

} // namespace

void MonitorControls::probeDDC(DisplayID displayID) {
    const auto display = ddcDisplaySnapshot(displayID);
    if (!display) {
        store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    static_cast<void>(startDDCProbe(*display, DDCProbePurpose::full));
}

// Returns the request ID once the request is registered, before the probe itself has been sent;
// nullopt means it was refused and no bookkeeping was made. The same ID goes to the media-key code
// when the request ends, which lets work deferred behind this probe be matched to it.
std::optional<UUID> MonitorControls::startDDCProbe(const DisplaySnapshot& display, DDCProbePurpose purpose) {
    const DisplayID displayID = display.id;
    if (isDDCBusy(displayID) || hasDDCProbePhysicalLease(displayID) || hasDDCWritePhysicalLease(displayID)) {
        store_.reportStatus(DDCStoreStatusText::busyRefusal());
        return std::nullopt;
    }
    const auto requestID = UUID::random();
    evidence_.ddcProbeRequestIDs[displayID] = requestID;
    // The monitor's identity at the start is kept beside the request, since a display ID may
    // belong to a different monitor by the time the answer arrives.
    evidence_.ddcProbeDisplayKeysByRequestID[requestID] = DDCEvidenceRules::displayKey(display);
    recordDDCProbeStart(displayID);

    auto busy = state().ddcProbeBusyDisplayIDs.value();
    busy.insert(displayID);
    store_.publishIfChanged(state().ddcProbeBusyDisplayIDs, std::move(busy));
    store_.reportStatus(DDCStoreStatusText::probeStarted());

    // This token names the connection before the probe, and completion compares it with one taken
    // afterwards. The busy mark is already set, so it also covers the time spent resolving the
    // token.
    store_.completeOnMain<std::optional<DDCConnectionToken>>(
        resolveDDCConnectionToken(connectionAwareDDCController(), displayID),
        [this, display, requestID, purpose](const std::optional<DDCConnectionToken>& token) {
            beginResolvedDDCProbe(display, requestID, purpose, token);
        });
    return requestID;
}

// Starts a full probe on each external display that is free and reports the totals. With three
// displays, one built in and one busy, a successful start on the third gives a text built from 3
// displays and 1 being checked; the built-in display counts in the first number.
void MonitorControls::checkMonitorsAfterRescan() {
    std::size_t checking = 0;
    const auto displays = state().displays.value();
    for (const auto& display : displays) {
        // Busy covers the leases of a timed-out probe or write as well.
        if (display.isBuiltin || isDDCBusy(display.id)) continue;
        if (startDDCProbe(display, DDCProbePurpose::full)) ++checking;
    }
    store_.assignStatusMessage(DisplayRefreshRules::rescanStatusText(displays.size(), checking, store_.language()));
}

void MonitorControls::recordDDCProbeStart(DisplayID displayID) {
    evidence_.ddcProbeStartDates[displayID] = store_.now();
    if (const auto display = ddcDisplaySnapshot(displayID)) {
        // The key is noted with the summary, so that completeDDCProbe can drop a rejected
        // attempt's summary without touching one that belongs to another monitor.
        evidence_.ddcReliabilityDisplayKeys[displayID] = DDCEvidenceRules::displayKey(*display);
    }
    auto summaries = state().ddcReliabilitySummaries.value();
    summaries[displayID].beginProbe();
    store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
}

void MonitorControls::beginResolvedDDCProbe(const DisplaySnapshot& display, const UUID& requestID,
                                            DDCProbePurpose purpose, const std::optional<DDCConnectionToken>& token) {
    const DisplayID displayID = display.id;
    // While the token was being resolved, the request may have been superseded or invalidated, or
    // the monitor exchanged. The probe is then not sent, but completeDDCProbe must still be
    // called, because it clears the request's entries and, if the request is still current, the
    // busy mark.
    if (!shouldAcceptDDCProbeRequestMetadataForCurrentDisplay(displayID, requestID)) {
        completeDDCProbe(emptyProbeSnapshot(displayID), display, requestID, false, purpose, token);
        return;
    }
    const auto connectionAware = connectionAwareDDCController();
    if (connectionAware && !token) {
        // The connection could not be named, so nothing reached the monitor: the text is the
        // answer, judged by the request alone.
        auto snapshot = emptyProbeSnapshot(displayID);
        // A user who may not open the buses is told which file and what to do, not to reconnect.
        snapshot.hardwareAccessProblem = connectionAware->unreachableAccessProblem();
        snapshot.lastError = snapshot.hardwareAccessProblem ? hardwareAccessMessage(*snapshot.hardwareAccessProblem)
                                                            : DDCStoreStatusText::connectionNotFound(store_.language());
        // With no token to compare, a connection check could reject this result, and the reason
        // for the failure would not be filed or shown.
        completeDDCProbe(snapshot, display, requestID, false, purpose, std::nullopt,
                         DDCProbeConnectionCheck::requestOnly);
        return;
    }
    if (token) {
        evidence_.ddcProbeConnectionTokensByRequestID[requestID] = *token;
    }
    // The controller outlives the race through this copy, whatever becomes of the store.
    const auto controller = store_.dependencies().ddcController;
    const auto outcome = probeDDCWithTimeout(*controller, displayID, store_.dependencies().ddcProbeTimeout, purpose,
                                             *store_.dependencies().mainQueue);
    store_.completeOnMain<DDCProbeOutcome>(
        outcome, [this, controller, display, requestID, purpose](const DDCProbeOutcome& finished) {
            // The connection is resolved afresh after the race, because a monitor unplugged and
            // plugged in again during the probe may keep its identity yet be on a different
            // connection.
            store_.completeOnMain<std::optional<DDCConnectionToken>>(
                resolveDDCConnectionToken(connectionAwareDDCController(), display.id),
                [this, finished, display, requestID, purpose](const std::optional<DDCConnectionToken>& observed) {
                    // Settling comes before completion: beginDDCProbeSettling checks the request's
                    // ID, display key and token, which completeDDCProbe erases. In the other order
                    // the check would fail and no lease would be taken for the abandoned probe.
                    if (finished.timedOutProbeTask) {
                        beginDDCProbeSettling(display.id, requestID, *finished.timedOutProbeTask, observed);
                    }
                    completeDDCProbe(finished.snapshot, display, requestID, finished.timedOutProbeTask.has_value(),
                                     purpose, observed);
                });
        });
}

// Checks a request without looking at its connection: it must be the display's current one, not be
// invalidated, have a stored key, and that key must equal the one of the monitor now present. A
// display that has gone gives false too.
bool MonitorControls::shouldAcceptDDCProbeRequestMetadataForCurrentDisplay(DisplayID displayID,
                                                                           const UUID& requestID) const {
    const auto current = evidence_.ddcProbeRequestIDs.find(displayID);
    if (current == evidence_.ddcProbeRequestIDs.end() || current->second != requestID ||
        evidence_.invalidatedDDCProbeEvidenceRequestIDs.contains(requestID)) {
        return false;
    }
    const auto key = evidence_.ddcProbeDisplayKeysByRequestID.find(requestID);
    if (key == evidence_.ddcProbeDisplayKeysByRequestID.end()) {
        return false;
    }
    const auto display = ddcDisplaySnapshot(displayID);
    return display && DDCEvidenceRules::displayKey(*display) == key->second;
}

bool MonitorControls::shouldAcceptDDCProbeRequestForCurrentDisplay(
    DisplayID displayID, const UUID& requestID, const std::optional<DDCConnectionToken>& observedToken) const {
    if (!shouldAcceptDDCProbeRequestMetadataForCurrentDisplay(displayID, requestID)) {
        return false;
    }
    std::optional<DDCConnectionToken> stored;
    if (const auto found = evidence_.ddcProbeConnectionTokensByRequestID.find(requestID);
        found != evidence_.ddcProbeConnectionTokensByRequestID.end()) {
        stored = found->second;
    }
    const auto connectionAware = connectionAwareDDCController();
    return DDCEvidenceRules::acceptsProbeConnection(stored, observedToken, connectionAware != nullptr,
                                                    ddcTokenCurrentness(connectionAware));
}

void MonitorControls::beginDDCProbeSettling(DisplayID displayID, const UUID& requestID,
                                            const PendingResult<DDCSnapshot>& probeTask,
                                            const std::optional<DDCConnectionToken>& observedToken) {
    // A request that no longer matches monitor and connection takes no lease, so an outdated
    // time-out does not block a display that has since been exchanged.
    if (!shouldAcceptDDCProbeRequestForCurrentDisplay(displayID, requestID, observedToken)) {
        return;
    }
    evidence_.ddcProbeSettlingRequestIDs[displayID] = requestID;
    auto leases = state().ddcProbePhysicalLeaseRequestIDs.value();
    leases[displayID] = requestID;
    store_.publishIfChanged(state().ddcProbePhysicalLeaseRequestIDs, std::move(leases));
    auto settling = state().ddcProbeSettlingDisplayIDs.value();
    settling.insert(displayID);
    store_.publishIfChanged(state().ddcProbeSettlingDisplayIDs, std::move(settling));

    // The lease lasts until the abandoned probe has really come back, however long that takes.
    store_.completeOnMain<DDCSnapshot>(probeTask, [this, displayID, requestID](const DDCSnapshot&) {
        // Lease and settling are separate marks. With a settling time-out of, say, 5 s and a probe
        // that returns after 8 s, settling ends at 5 s and the lease at 8 s, and the second call
        // here finds nothing left to remove. A probe back after 2 s ends both, and the later timer
        // does nothing.
        finishDDCProbePhysicalLease(displayID, requestID);
        finishDDCProbeSettling(displayID, requestID);
    });
    // Settling ends at the latest after the settling time-out.
    store_.postAfter(store_.dependencies().ddcProbeSettlingTimeout,
                     [this, displayID, requestID] { finishDDCProbeSettling(displayID, requestID); });
}

// Reached from both the returning probe and the timer; the first with the matching ID removes the
// mark. The ID test also keeps a late timer from ending the settling of a newer request on the
// same display.
void MonitorControls::finishDDCProbeSettling(DisplayID displayID, const UUID& requestID) {
    const auto found = evidence_.ddcProbeSettlingRequestIDs.find(displayID);
    if (found == evidence_.ddcProbeSettlingRequestIDs.end() || found->second != requestID) {
        return;
    }
    evidence_.ddcProbeSettlingRequestIDs.erase(found);
    auto settling = state().ddcProbeSettlingDisplayIDs.value();
    settling.erase(displayID);
    store_.publishIfChanged(state().ddcProbeSettlingDisplayIDs, std::move(settling));
}

// The published map doubles as the ownership record: the lease is released only for the request
// whose ID it holds, so no second map of IDs has to be kept in step.
void MonitorControls::finishDDCProbePhysicalLease(DisplayID displayID, const UUID& requestID) {
    auto leases = state().ddcProbePhysicalLeaseRequestIDs.value();
    const auto found = leases.find(displayID);
    if (found == leases.end() || found->second != requestID) {
        return;
    }
    leases.erase(found);
    store_.publishIfChanged(state().ddcProbePhysicalLeaseRequestIDs, std::move(leases));
}

// Ends a request whether or not a probe reached the hardware. It files the result if the request
// still fits, then clears the bookkeeping either way; the acceptance checks must run before the
// clearing, as they read the same maps.
void MonitorControls::completeDDCProbe(const DDCSnapshot& snapshot, const DisplaySnapshot& display,
                                       const UUID& requestID, bool timedOut, DDCProbePurpose purpose,
                                       const std::optional<DDCConnectionToken>& observedToken,
                                       DDCProbeConnectionCheck connectionCheck) {
    const DisplayID displayID = display.id;
    const auto current = evidence_.ddcProbeRequestIDs.find(displayID);
    if (current == evidence_.ddcProbeRequestIDs.end() || current->second != requestID) {
        // A newer request owns the display's busy flag and status; only this request's own
        // bookkeeping goes.
        evidence_.ddcProbeDisplayKeysByRequestID.erase(requestID);
        evidence_.ddcProbeConnectionTokensByRequestID.erase(requestID);
        evidence_.invalidatedDDCProbeEvidenceRequestIDs.erase(requestID);
        // The media-key pipeline's adjustment deferred behind this request is its own to drop;
        // it files it under the request id and finds nothing current for it.
        return;
    }

    const auto key = DDCEvidenceRules::displayKey(display);
    const bool connectionAccepted =
        connectionCheck == DDCProbeConnectionCheck::requestOnly
            ? shouldAcceptDDCProbeRequestMetadataForCurrentDisplay(displayID, requestID)
            : shouldAcceptDDCProbeRequestForCurrentDisplay(displayID, requestID, observedToken);
    const auto storedKey = evidence_.ddcProbeDisplayKeysByRequestID.find(requestID);
    const bool accepted =
        connectionAccepted && storedKey != evidence_.ddcProbeDisplayKeysByRequestID.end() && storedKey->second == key;
    if (!accepted) {
        // The pending summary of this attempt goes when it still describes the monitor present.
        if (const auto summaryKey = evidence_.ddcReliabilityDisplayKeys.find(displayID);
            summaryKey != evidence_.ddcReliabilityDisplayKeys.end() && summaryKey->second == key) {
            evidence_.ddcReliabilityDisplayKeys.erase(summaryKey);
            auto summaries = state().ddcReliabilitySummaries.value();
            summaries.erase(displayID);
            store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
        }
    } else {
        const auto checkedAt = store_.now();
        std::optional<DDCConnectionToken> requestToken;
        if (const auto found = evidence_.ddcProbeConnectionTokensByRequestID.find(requestID);
            found != evidence_.ddcProbeConnectionTokensByRequestID.end()) {
            requestToken = found->second;
        }
        if (purpose == DDCProbePurpose::mediaKeyBrightness) {
            completeMediaKeyBrightnessProbe(snapshot, display, key, requestToken, checkedAt, timedOut);
        } else {
            completeFullDDCProbe(snapshot, display, key, requestToken, checkedAt, timedOut);
        }
    }

    // Runs for accepted and rejected results alike, otherwise a rejected probe would leave its
    // display marked busy.
    evidence_.ddcProbeRequestIDs.erase(displayID);
    auto busy = state().ddcProbeBusyDisplayIDs.value();
    busy.erase(displayID);
    store_.publishIfChanged(state().ddcProbeBusyDisplayIDs, std::move(busy));
    evidence_.ddcProbeStartDates.erase(displayID);
    evidence_.invalidatedDDCProbeEvidenceRequestIDs.erase(requestID);
    evidence_.ddcProbeDisplayKeysByRequestID.erase(requestID);
    evidence_.ddcProbeConnectionTokensByRequestID.erase(requestID);
    // Called after the request and its busy mark are gone, so the media-key code sees the display
    // as this probe leaves it. The admission snapshot is refreshed last, after the deferred
    // adjustment has been dealt with.
    facets_.mediaKeys->drainDeferredDDCAdjustment(displayID, requestID);
    facets_.mediaKeys->updateAdmissionSnapshot();
}

void MonitorControls::completeFullDDCProbe(const DDCSnapshot& snapshot, const DisplaySnapshot& display,
                                           const DDCCapabilityCacheKey& key,
                                           const std::optional<DDCConnectionToken>& requestToken, Date checkedAt,
                                           bool timedOut) {
    const DisplayID displayID = display.id;
    auto snapshots = state().ddcSnapshots.value();
    // Replaces the whole snapshot, even with one from a failed or timed-out probe; older readings
    // are not carried over, unlike after a brightness probe.
    snapshots[displayID] = snapshot;
    store_.publishIfChanged(state().ddcSnapshots, std::move(snapshots));
    evidence_.ddcSnapshotDisplayKeys[displayID] = key;

    // This run's entry starts from this run's evidence, or from the saved entry only when the
    // identity is certain to be this monitor's.
    auto scratch = DDCCapabilityCache::empty();
    const auto identityRawValue = key.displayIdentityRawValue;
    if (const auto sessionEntry = currentSessionDDCCapabilityEntry(display)) {
        scratch.entriesByDisplayIdentity[identityRawValue] = *sessionEntry;
    } else if (DDCEvidenceRules::maySeedFromSavedEntry(display, state().displays.value())) {
        const auto& saved = state().ddcCapabilityCache.value().entriesByDisplayIdentity;
        if (const auto found = saved.find(identityRawValue); found != saved.end()) {
            scratch.entriesByDisplayIdentity[identityRawValue] = found->second;
        }
    }
    // The merge works on a scratch cache holding at most one entry, so the session entry does not
    // pick up a saved entry that has the same identity but may come from another monitor.
    evidence_.currentSessionDDCCapabilityEntriesByDisplayID[displayID] = scratch.merge(snapshot, display, checkedAt);

    auto cache = state().ddcCapabilityCache.value();
    cache.merge(snapshot, display, checkedAt);
    store_.publishIfChanged(state().ddcCapabilityCache, std::move(cache));

    recordDDCProbeCompletion(displayID, snapshot, checkedAt, timedOut);
    evidence_.currentSessionDDCProbeKeysByDisplayID[displayID] = key;
    if (requestToken) {
        evidence_.currentSessionDDCConnectionTokensByDisplayID[displayID] = *requestToken;
        evidence_.ddcSnapshotConnectionTokensByDisplayID[displayID] = *requestToken;
        evidence_.hardwareConnectionTokensByDisplayID[displayID] = *requestToken;
    } else {
        // Without a token the older ones are removed, since they would tie the new snapshot to a
        // connection it was not confirmed on. The entry in hardwareConnectionTokensByDisplayID is
        // left as it was.
        evidence_.currentSessionDDCConnectionTokensByDisplayID.erase(displayID);
        evidence_.ddcSnapshotConnectionTokensByDisplayID.erase(displayID);
    }
    saveDDCCapabilityCache();
    store_.reportStatus(DDCStoreStatusText::fullProbeFinished(snapshot));
}

// Files a brightness probe while keeping earlier findings, provided they belong to the same
// connection. The result goes into the snapshot and the session entry; the saved cache is read as
// a possible source but, unlike after a full probe, neither merged into nor saved here.
void MonitorControls::completeMediaKeyBrightnessProbe(const DDCSnapshot& probe, const DisplaySnapshot& display,
                                                      const DDCCapabilityCacheKey& probeKey,
                                                      const std::optional<DDCConnectionToken>& connectionToken,
                                                      Date checkedAt, bool timedOut) {
    const DisplayID displayID = display.id;
    std::optional<DDCConnectionToken> snapshotToken;
    if (const auto found = evidence_.ddcSnapshotConnectionTokensByDisplayID.find(displayID);
        found != evidence_.ddcSnapshotConnectionTokensByDisplayID.end()) {
        snapshotToken = found->second;
    }
    // Must be worked out before the snapshot's token is overwritten below. Two empty tokens
    // compare equal, so reuse is allowed when neither the old snapshot nor this probe has one; a
    // token on one side only, or two different ones, rules it out.
    const bool mayReuse = snapshotToken == connectionToken;

    auto snapshots = state().ddcSnapshots.value();
    std::optional<DDCSnapshot> reusable;
    if (const auto found = snapshots.find(displayID); mayReuse && found != snapshots.end()) {
        reusable = found->second;
    }
    snapshots[displayID] = DDCEvidenceRules::snapshotAfterBrightnessProbe(reusable, probe);
    store_.publishIfChanged(state().ddcSnapshots, std::move(snapshots));
    evidence_.ddcSnapshotDisplayKeys[displayID] = probeKey;
    if (connectionToken) {
        evidence_.ddcSnapshotConnectionTokensByDisplayID[displayID] = *connectionToken;
    } else {
        evidence_.ddcSnapshotConnectionTokensByDisplayID.erase(displayID);
    }

    const auto sessionEntry = currentSessionDDCCapabilityEntry(display);
    std::optional<DDCCapabilityEntry> savedEntry;
    if (DDCEvidenceRules::maySeedFromSavedEntry(display, state().displays.value())) {
        const auto& saved = state().ddcCapabilityCache.value().entriesByDisplayIdentity;
        if (const auto found = saved.find(probeKey.displayIdentityRawValue); found != saved.end()) {
            savedEntry = found->second;
        }
    }
    std::optional<DDCCapabilityEntry> previous;
    if (mayReuse) {
        previous = sessionEntry ? sessionEntry : savedEntry;
    }
    auto scratch = DDCCapabilityCache::empty();
    // The scratch cache takes a session entry even when mayReuse is false, a saved one only when
    // it is true, whereas previous needs mayReuse for either. If the token has changed and both
    // entries exist, the scratch merge starts from the session entry while previous stays empty.
    if (sessionEntry) {
        scratch.entriesByDisplayIdentity[probeKey.displayIdentityRawValue] = *sessionEntry;
    } else if (mayReuse && savedEntry) {
        scratch.entriesByDisplayIdentity[probeKey.displayIdentityRawValue] = *savedEntry;
    }
    const auto brightnessEntry = scratch.merge(probe, display, checkedAt);
    // Done in two steps: the scratch merge turns the probe into an entry, then the rule combines
    // that entry with previous, which is empty when nothing may be reused.
    evidence_.currentSessionDDCCapabilityEntriesByDisplayID[displayID] =
        DDCEvidenceRules::mergeBrightnessCapabilityEntry(previous, brightnessEntry);

    recordDDCProbeCompletion(displayID, probe, checkedAt, timedOut);
    evidence_.currentSessionDDCProbeKeysByDisplayID[displayID] = probeKey;
    if (connectionToken) {
        evidence_.currentSessionDDCConnectionTokensByDisplayID[displayID] = *connectionToken;
        evidence_.hardwareConnectionTokensByDisplayID[displayID] = *connectionToken;
    } else {
        evidence_.currentSessionDDCConnectionTokensByDisplayID.erase(displayID);
    }
    store_.reportStatus(DDCStoreStatusText::brightnessProbeFinished(probe));
}

} // namespace ulvo
