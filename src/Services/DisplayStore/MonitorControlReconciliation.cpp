// What a display refresh asks of the monitor controls: the connection each display had, the
// probes running, and the pruning of evidence that no longer describes the monitor under its
// display number.

#include <utility>

#include "Models/DisplayRefresh/DisplayHardwareChangeDetection.h"
#include "Foundation/KeepEntries.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {

namespace {

// Removes one key from a published map or set, assigning only when it was there.
template <typename Container, typename Key>
void erasePublishedMonitorControlKey(Published<Container>& property, const Key& key) {
    if (!property.value().contains(key)) {
        return;
    }
    // The container is edited as a copy and handed back whole, so the property goes from old to
    // new contents in one assignment.
    auto copy = property.value();
    copy.erase(key);
    property = std::move(copy);
}

} // namespace

const std::map<DisplayID, DDCCapabilityCacheKey>& MonitorControls::recordedConnectionKeys() const {
    return evidence_.hardwareConnectionKeysByDisplayID;
}

const std::map<DisplayID, DDCConnectionToken>& MonitorControls::recordedConnectionTokens() const {
    return evidence_.hardwareConnectionTokensByDisplayID;
}

// Replaces the whole record: a display missing from the new map has no recorded connection
// afterwards.
void MonitorControls::recordConnectionKeys(std::map<DisplayID, DDCCapabilityCacheKey> keys) {
    evidence_.hardwareConnectionKeysByDisplayID = std::move(keys);
}

// pruneEvidence compares snapshot and session tokens with this map and gets only display keys as
// its argument, so the tokens of a refresh have to be stored before pruning runs.
void MonitorControls::keepConnectionTokens(std::map<DisplayID, DDCConnectionToken> tokens) {
    evidence_.hardwareConnectionTokensByDisplayID = std::move(tokens);
}

// With the map empty, the next pruneEvidence drops the snapshot and session tokens, as each needs
// an equal entry here. The snapshots themselves are judged by display key and can stay.
void MonitorControls::forgetConnectionTokens() {
    evidence_.hardwareConnectionTokensByDisplayID.clear();
}

// Joins display to request and request to key. An empty optional means a probe runs but its key
// was not recorded, which differs from a display that is absent because nothing is probing it.
std::map<DisplayID, std::optional<DDCCapabilityCacheKey>> MonitorControls::runningProbeKeys() const {
    std::map<DisplayID, std::optional<DDCCapabilityCacheKey>> keys;
    for (const auto& [displayID, requestID] : evidence_.ddcProbeRequestIDs) {
        const auto key = evidence_.ddcProbeDisplayKeysByRequestID.find(requestID);
        keys[displayID] = key != evidence_.ddcProbeDisplayKeysByRequestID.end()
                              ? std::optional<DDCCapabilityCacheKey>(key->second)
                              : std::nullopt;
    }
    return keys;
}

// Gives the running request only when it was started for exactly this key. A probe for another
// monitor under the same number, or one with no recorded key, counts as none.
std::optional<UUID> MonitorControls::runningProbeRequestFor(DisplayID displayID,
                                                            const DDCCapabilityCacheKey& displayKey) const {
    const auto running = evidence_.ddcProbeRequestIDs.find(displayID);
    if (running == evidence_.ddcProbeRequestIDs.end()) {
        return std::nullopt;
    }
    const auto probedKey = evidence_.ddcProbeDisplayKeysByRequestID.find(running->second);
    if (probedKey == evidence_.ddcProbeDisplayKeysByRequestID.end() || !(probedKey->second == displayKey)) {
        return std::nullopt;
    }
    return running->second;
}

const std::map<DisplayID, DDCCapabilityCacheKey>& MonitorControls::currentSessionProbeKeys() const {
    return evidence_.currentSessionDDCProbeKeysByDisplayID;
}

const std::map<DisplayID, DDCCapabilityEntry>& MonitorControls::currentSessionCapabilityEntries() const {
    return evidence_.currentSessionDDCCapabilityEntriesByDisplayID;
}

// Published evidence is dropped at once, while running probes and writes are only marked, because
// their results are still to come. The order matters: snapshots are settled before their tokens,
// and session probe keys before the session tokens and capability entries that depend on them.
void MonitorControls::pruneEvidence(const std::map<DisplayID, DDCCapabilityCacheKey>& currentKeys) {
    const auto currentKeyOf = [&currentKeys](DisplayID displayID) -> std::optional<DDCCapabilityCacheKey> {
        if (const auto found = currentKeys.find(displayID); found != currentKeys.end()) {
            return found->second;
        }
        return std::nullopt;
    };
    auto& state = this->state();

    for (const auto& [displayID, requestID] : evidence_.ddcProbeRequestIDs) {
        const auto key = evidence_.ddcProbeDisplayKeysByRequestID.find(requestID);
        const std::optional<DDCCapabilityCacheKey> requestKey =
            key != evidence_.ddcProbeDisplayKeysByRequestID.end() ? std::optional(key->second) : std::nullopt;
        // The contains test settles a vanished display by itself, so the outcome does not rest on
        // how two missing keys compare.
        if (!currentKeys.contains(displayID) || !displayKeyMatches(requestKey, currentKeyOf(displayID))) {
            evidence_.invalidatedDDCProbeEvidenceRequestIDs.insert(requestID);
        }
    }
    // Marked rather than erased: handleDDCWriteResult needs the mark to reject the result, and
    // clears both mark and context when it arrives.
    for (const auto& [requestID, context] : evidence_.ddcWriteDisplayContextsByRequestID) {
        if (!displayKeyMatches(context.displayKey, currentKeyOf(context.displayID))) {
            evidence_.invalidatedDDCWriteEvidenceRequestIDs.insert(requestID);
        }
    }

    // Generic over the key type because write statuses are keyed by display and control, the other
    // records by display alone.
    const auto recordedKeyOf = [](const auto& keys, const auto& key) -> std::optional<DDCCapabilityCacheKey> {
        if (const auto found = keys.find(key); found != keys.end()) {
            return found->second;
        }
        return std::nullopt;
    };

    // The published dictionaries are rewritten only when an entry is really stale.
    const auto snapshotIsCurrent = [&](DisplayID displayID) {
        return displayKeyMatches(recordedKeyOf(evidence_.ddcSnapshotDisplayKeys, displayID), currentKeyOf(displayID));
    };
    auto snapshots = state.ddcSnapshots.value();
    if (keepEntries(snapshots, [&](const auto& entry) { return snapshotIsCurrent(entry.first); })) {
        DisplayStoreCore::publishIfChanged(state.ddcSnapshots, snapshots);
        // Filtered by the surviving snapshots, not by the current keys again, so that no recorded
        // key outlives its snapshot.
        keepEntries(evidence_.ddcSnapshotDisplayKeys,
                    [&](const auto& entry) { return snapshots.contains(entry.first); });
    }
    // A snapshot can survive while its token goes. If the display key still matches but the
    // connection token changed from one refresh to the next, the values stay and later writes find
    // no snapshot token for them.
    keepEntries(evidence_.ddcSnapshotConnectionTokensByDisplayID, [&](const auto& entry) {
        const auto token = evidence_.hardwareConnectionTokensByDisplayID.find(entry.first);
        return state.ddcSnapshots.value().contains(entry.first) &&
               token != evidence_.hardwareConnectionTokensByDisplayID.end() && token->second == entry.second;
    });

    auto summaries = state.ddcReliabilitySummaries.value();
    if (keepEntries(summaries, [&](const auto& entry) {
            return displayKeyMatches(recordedKeyOf(evidence_.ddcReliabilityDisplayKeys, entry.first),
                                     currentKeyOf(entry.first));
        })) {
        DisplayStoreCore::publishIfChanged(state.ddcReliabilitySummaries, summaries);
        keepEntries(evidence_.ddcReliabilityDisplayKeys,
                    [&](const auto& entry) { return summaries.contains(entry.first); });
    }

    auto statuses = state.ddcWriteStatuses.value();
    if (keepEntries(statuses, [&](const auto& entry) {
            // A pending status waits for its result even when the monitor has changed. The loop
            // above has then marked the request, and handleDDCWriteResult removes the status when
            // the result is rejected.
            if (entry.second.phase == DDCWriteStatusPhase::pending) {
                return true;
            }
            return currentKeys.contains(entry.first.displayID) &&
                   displayKeyMatches(recordedKeyOf(evidence_.ddcWriteStatusDisplayKeys, entry.first),
                                     currentKeyOf(entry.first.displayID));
        })) {
        DisplayStoreCore::publishIfChanged(state.ddcWriteStatuses, statuses);
        keepEntries(evidence_.ddcWriteStatusDisplayKeys,
                    [&](const auto& entry) { return statuses.contains(entry.first); });
    }

    // Has to come before the next two filters, which both look up what is left in this map.
    keepEntries(evidence_.currentSessionDDCProbeKeysByDisplayID, [&](const auto& entry) {
        return currentKeys.contains(entry.first) && currentKeys.at(entry.first).isSameMonitorConnection(entry.second);
    });
    keepEntries(evidence_.currentSessionDDCConnectionTokensByDisplayID, [&](const auto& entry) {
        const auto token = evidence_.hardwareConnectionTokensByDisplayID.find(entry.first);
        return token != evidence_.hardwareConnectionTokensByDisplayID.end() && token->second == entry.second &&
               evidence_.currentSessionDDCProbeKeysByDisplayID.contains(entry.first);
    });
    // The entry has to agree with the monitor present now and with the probe key of this session;
    // agreeing with only one of them is not enough.
    keepEntries(evidence_.currentSessionDDCCapabilityEntriesByDisplayID, [&](const auto& entry) {
        const auto probeKey = evidence_.currentSessionDDCProbeKeysByDisplayID.find(entry.first);
        return currentKeys.contains(entry.first) &&
               entry.second.key.isSameMonitorConnection(currentKeys.at(entry.first)) &&
               probeKey != evidence_.currentSessionDDCProbeKeysByDisplayID.end() &&
               probeKey->second.isSameMonitorConnection(entry.second.key);
    });
}

// Clears a display without comparing keys, so evidence goes even if the same monitor is still
// attached. Results still on their way are handled through the invalidation marks.
void MonitorControls::forgetEvidenceOf(DisplayID displayID) {
    auto& state = this->state();
    evidence_.currentSessionDDCProbeKeysByDisplayID.erase(displayID);
    evidence_.currentSessionDDCConnectionTokensByDisplayID.erase(displayID);
    evidence_.currentSessionDDCCapabilityEntriesByDisplayID.erase(displayID);
    erasePublishedMonitorControlKey(state.ddcSnapshots, displayID);
    evidence_.ddcSnapshotDisplayKeys.erase(displayID);
    evidence_.ddcSnapshotConnectionTokensByDisplayID.erase(displayID);
    erasePublishedMonitorControlKey(state.ddcReliabilitySummaries, displayID);
    evidence_.ddcReliabilityDisplayKeys.erase(displayID);

    if (const auto probe = evidence_.ddcProbeRequestIDs.find(displayID); probe != evidence_.ddcProbeRequestIDs.end()) {
        // Copied before the erase, because the iterator and the value it points to end with the
        // entry.
        const UUID requestID = probe->second;
        evidence_.ddcProbeRequestIDs.erase(probe);
        evidence_.invalidatedDDCProbeEvidenceRequestIDs.insert(requestID);
        evidence_.ddcProbeDisplayKeysByRequestID.erase(requestID);
        evidence_.ddcProbeConnectionTokensByRequestID.erase(requestID);
    }

    erasePublishedMonitorControlKey(state.ddcProbeBusyDisplayIDs, displayID);
    evidence_.ddcProbeStartDates.erase(displayID);
    evidence_.ddcProbeSettlingRequestIDs.erase(displayID);
    erasePublishedMonitorControlKey(state.ddcProbeSettlingDisplayIDs, displayID);
    erasePublishedMonitorControlKey(state.ddcProbePhysicalLeaseRequestIDs, displayID);

    // Cancelling ends the wait, and removing the published lease number below covers a callback
    // that arrives anyway: finishDDCWritePhysicalLease finds no matching number and returns.
    if (const auto lease = evidence_.ddcWritePhysicalLeaseTasks.find(displayID);
        lease != evidence_.ddcWritePhysicalLeaseTasks.end()) {
        lease->second.cancel();
        evidence_.ddcWritePhysicalLeaseTasks.erase(lease);
    }
    // Without this, controls noted for the forgotten display could be read back when a later lease
    // under the same number ends.
    writeReadBacksAfterLease_.erase(displayID);
    erasePublishedMonitorControlKey(state.ddcWritePhysicalLeaseRequestIDs, displayID);
    evidence_.ddcRecoveryBarrierRequestIDs.erase(displayID);

    // The contexts stay until each result arrives; only the marks are set here.
    for (const auto& [requestID, context] : evidence_.ddcWriteDisplayContextsByRequestID) {
        if (context.displayID == displayID) {
            evidence_.invalidatedDDCWriteEvidenceRequestIDs.insert(requestID);
        }
    }
    // Unlike pruneEvidence, this removes a pending status too. The test is on the request's mark
    // and not on the display, so requests marked by an earlier pruning count as well.
    auto statuses = state.ddcWriteStatuses.value();
    if (keepEntries(statuses, [&](const auto& entry) {
            return !evidence_.invalidatedDDCWriteEvidenceRequestIDs.contains(entry.second.requestID);
        })) {
        // Done before the publish below, which moves the statuses away while this filter still
        // reads them.
        keepEntries(evidence_.ddcWriteStatusDisplayKeys,
                    [&](const auto& entry) { return statuses.contains(entry.first); });
        DisplayStoreCore::publishIfChanged(state.ddcWriteStatuses, std::move(statuses));
    }
}

// Only the waits are cancelled. The stored tasks and the published lease numbers stay, so the map
// does not change while it is walked.
void MonitorControls::cancelWriteLeases() {
    for (const auto& [displayID, task] : evidence_.ddcWritePhysicalLeaseTasks) {
        task.cancel();
    }
}

void MonitorControls::endMonitorTraffic() {
    // The controller may be absent, and then there is no traffic to end.
    if (const auto& controller = store_.dependencies().ddcController) controller->shutdown();
}

} // namespace ulvo
