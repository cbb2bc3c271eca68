/*
 * Compares what was recorded for displays at the previous reconciliation with what is visible now,
 * and decides whose hardware state must be forgotten. Keys, tokens, running probes and pending
 * media-key work are checked in turn, and all of them add to one set of changed displays. That set
 * then becomes either one invalidation per changed display or, when a token went stale on a
 * connection-aware controller, an invalidation of all known displays plus connection resets.
 */
#include "Models/DisplayRefresh/DisplayHardwareChangeDetection.h"

namespace ulvo {

namespace {

std::optional<DDCCapabilityCacheKey> currentHardwareKeyOf(const DisplayHardwareChangeInput& input,
                                                          DisplayID displayID) {
    if (const auto found = input.currentKeys.find(displayID); found != input.currentKeys.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool mediaKeyWorkIsStale(const DisplayMediaKeyPendingWork& work, const std::optional<DDCCapabilityCacheKey>& current) {
    // With neither a drain nor an adjustment pending there is nothing to go stale, even when the
    // display has gone.
    if (!work.hasDrainTask && !work.pendingNativeDisplayKey && !work.pendingDDCDisplayKey) {
        return false;
    }
    if (!current) {
        return true;
    }
    const auto& pending = work.pendingNativeDisplayKey ? work.pendingNativeDisplayKey : work.pendingDDCDisplayKey;
    // A drain without a pending adjustment has no key to compare, so it is not stale while the
    // display has a current key. An adjustment admitted without a key is stale here, because a
    // current key is known to exist at this point.
    return pending && !displayKeyMatches(*pending, current);
}

} // namespace

bool displayKeyMatches(const std::optional<DDCCapabilityCacheKey>& recorded,
                       const std::optional<DDCCapabilityCacheKey>& current) {
    // isSameMonitorConnection needs two keys, so the cases with one or none are settled first: two
    // missing keys match, one missing key does not.
    if (!recorded || !current) return !recorded && !current;
    return recorded->isSameMonitorConnection(*current);
}

DisplayHardwareChangeDecision decideDisplayHardwareChanges(const DisplayHardwareChangeInput& input) {
    DisplayHardwareChangeDecision decision;

    for (const auto& [displayID, recorded] : input.recordedKeys) {
        if (!displayKeyMatches(recorded, currentHardwareKeyOf(input, displayID))) {
            decision.changedDisplayIDs.insert(displayID);
        }
    }

    for (const auto& [displayID, token] : input.recordedTokens) {
        bool survives = input.visibleDisplayIDs.contains(displayID);
        // Without connection awareness, being visible is enough for a token to survive. With it, a
        // token that cannot be checked because no callback was given counts as stale.
        if (survives && input.connectionAware) {
            survives = input.isTokenCurrent && input.isTokenCurrent(token);
        }
        if (survives) {
            decision.survivingTokens.emplace(displayID, token);
        } else {
            decision.changedTokenDisplayIDs.insert(displayID);
        }
    }
    // Token changes join the common set before the branch below, so a display whose key still
    // matches but whose token went stale is also forgotten.
    decision.changedDisplayIDs.insert(decision.changedTokenDisplayIDs.begin(), decision.changedTokenDisplayIDs.end());

    for (const auto& [displayID, requestKey] : input.probeRequestKeys) {
        if (!displayKeyMatches(requestKey, currentHardwareKeyOf(input, displayID))) {
            decision.changedDisplayIDs.insert(displayID);
        }
    }

    for (const auto& [displayID, work] : input.mediaKeyWork) {
        if (mediaKeyWorkIsStale(work, currentHardwareKeyOf(input, displayID))) {
            decision.changedDisplayIDs.insert(displayID);
        }
    }

    if (!input.connectionAware || decision.changedTokenDisplayIDs.empty()) {
        for (const DisplayID displayID : decision.changedDisplayIDs) {
            // On a connection-aware controller this branch is reached only with no stale token,
            // and the physical connection is then left alone.
            decision.invalidations.push_back({displayID, !input.connectionAware});
        }
        return decision;
    }

    // A stale token on a connection-aware controller: the topology may have moved under every
    // display, so nothing known about any of them is kept.
    std::set<DisplayID> everyDisplay = input.visibleDisplayIDs;
    for (const auto& entry : input.recordedKeys) {
        everyDisplay.insert(entry.first);
    }
    for (const auto& entry : input.recordedTokens) {
        everyDisplay.insert(entry.first);
    }
    // This brings in displays known only through a probe or media-key work. The set drops
    // duplicates and keeps the invalidations in ascending order.
    everyDisplay.insert(decision.changedDisplayIDs.begin(), decision.changedDisplayIDs.end());
    for (const DisplayID displayID : everyDisplay) {
        decision.invalidations.push_back({displayID, false});
    }
    decision.connectionResets.assign(decision.changedTokenDisplayIDs.begin(), decision.changedTokenDisplayIDs.end());
    return decision;
}

} // namespace ulvo
