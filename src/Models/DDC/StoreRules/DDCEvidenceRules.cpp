/*
 * Holds the decisions that keep answers from one monitor connection from being credited to
 * another. The accept functions compare connection tokens taken before and after a probe or write,
 * and hasCurrentSessionEvidence asks later whether an accepted probe still applies. The snapshot
 * and merge functions then combine a new answer with what was stored. They do not check the
 * connection of a probe themselves, so acceptance has to come first. Everything works on its
 * arguments and keeps no state.
 */
#include "Models/DDC/StoreRules/DDCEvidenceRules.h"

#include "Models/DisplayIdentity.h"

namespace ulvo::DDCEvidenceRules {

namespace {

// An epoch of 0 is rejected without asking the callback, and an empty callback counts as "not
// current" instead of being called.
bool ddcEvidenceTokenIsCurrent(const DDCConnectionToken& token, const DDCConnectionTokenCurrentness& isTokenCurrent) {
    return token.hotplugEpoch != 0 && isTokenCurrent && isTokenCurrent(token);
}

} // namespace

DDCCapabilityCacheKey displayKey(const DisplaySnapshot& display) {
    return {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
}

bool maySeedFromSavedEntry(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& visibleDisplays) {
    const auto identity = DisplayIdentity::of(display);
    if (!identity.hasReliableSerial) {
        return false;
    }
    // The list normally includes the display itself, which accounts for one match. Two monitors
    // with the same identity give 2 and block seeding for both; a list that omits the display
    // gives 0 and is accepted.
    std::size_t sharing = 0;
    for (const auto& visible : visibleDisplays) {
        if (DisplayIdentity::of(visible).rawValue == identity.rawValue) {
            ++sharing;
        }
    }
    return sharing <= 1;
}

bool acceptsProbeConnection(const std::optional<DDCConnectionToken>& tokenBeforeProbe,
                            const std::optional<DDCConnectionToken>& observedToken, bool connectionAware,
                            const DDCConnectionTokenCurrentness& isTokenCurrent) {
    // A connection-aware controller that could not name the connection beforehand is refused,
    // since nothing would show that the answer came from this monitor.
    if (!tokenBeforeProbe) {
        return !connectionAware;
    }
    // The order matters: tokenBeforeProbe is known to hold a value here, so equality proves
    // observedToken does too, and only then is it dereferenced.
    return connectionAware && observedToken == tokenBeforeProbe &&
           ddcEvidenceTokenIsCurrent(*observedToken, isTokenCurrent);
}

bool acceptsWriteConnection(const std::optional<DDCConnectionToken>& requestToken,
                            const std::optional<DDCConnectionToken>& resultToken,
                            const std::optional<DDCConnectionToken>& observedToken, bool connectionAware,
                            const DDCConnectionTokenCurrentness& isTokenCurrent) {
    // Without a request token the other arguments are not looked at, even if the result or the
    // observation carries a token.
    if (!requestToken) {
        return true;
    }
    // Both comparisons are needed: the first ties the result to the request, the second shows that
    // the connection was still there afterwards. Tokens T, T, U fail because the monitor changed
    // after the write.
    return resultToken == requestToken && connectionAware && observedToken == requestToken &&
           ddcEvidenceTokenIsCurrent(*requestToken, isTokenCurrent);
}

bool hasCurrentSessionEvidence(const std::optional<DDCCapabilityCacheKey>& probeKey,
                               const DDCCapabilityCacheKey& currentKey, bool connectionAware,
                               const std::optional<DDCConnectionToken>& probeToken,
                               const std::optional<DDCConnectionToken>& hardwareToken,
                               const DDCConnectionTokenCurrentness& isTokenCurrent) {
    // The key is checked for every controller, so a probe recorded for another monitor connection
    // fails even where tokens are not used.
    if (!probeKey || !probeKey->isSameMonitorConnection(currentKey)) {
        return false;
    }
    if (!connectionAware) {
        return true;
    }
    // probeToken is tested first because two empty optionals compare equal, which would otherwise
    // pass the comparison and lead to dereferencing an empty token.
    return probeToken && hardwareToken == probeToken && ddcEvidenceTokenIsCurrent(*probeToken, isTokenCurrent);
}

DDCSnapshot snapshotAfterAppliedWrite(DisplayID displayID, const std::optional<DDCSnapshot>& stored,
                                      const std::optional<DDCConnectionToken>& storedToken,
                                      const std::optional<DDCConnectionToken>& resultToken,
                                      const DDCControlValue& readBack) {
    DDCSnapshot snapshot;
    snapshot.displayID = displayID;
    // A snapshot of another connection (or of a connection that was never named, when the write
    // was pinned to one) says nothing about this monitor's other controls.
    if (stored && storedToken == resultToken) {
        // This replaces the whole snapshot, including the displayID set above, so the read-back
        // changes have to come after it.
        snapshot = *stored;
    }
    // Setting the value and erasing the refusal go together, so a code does not stand as both
    // answered and refused. If contrast was refused earlier and now reads back 40, only the 40
    // remains.
    snapshot.values[readBack.code] = readBack;
    snapshot.unsupported.erase(readBack.code);
    snapshot.lastError.reset();
    snapshot.hardwareAccessProblem.reset();
    return snapshot;
}

DDCSnapshot snapshotAfterBrightnessProbe(const std::optional<DDCSnapshot>& reusable, const DDCSnapshot& probe) {
    DDCSnapshot snapshot;
    snapshot.displayID = probe.displayID;
    if (reusable) {
        snapshot.values = reusable->values;
        snapshot.unsupported = reusable->unsupported;
    }
    // The old brightness must go from both maps first, because a map's insert keeps an existing
    // key and would drop the new value. If the probe neither answered nor refused, brightness ends
    // up in neither map.
    snapshot.values.erase(DDCVCPCode::brightness);
    snapshot.unsupported.erase(DDCVCPCode::brightness);
    if (const auto value = probe.values.find(DDCVCPCode::brightness); value != probe.values.end()) {
        snapshot.values.insert(*value);
    }
    if (const auto refusal = probe.unsupported.find(DDCVCPCode::brightness); refusal != probe.unsupported.end()) {
        snapshot.unsupported.insert(*refusal);
    }
    snapshot.busCount = probe.busCount;
    // The errors of reusable were not copied, so a successful probe leaves both error fields
    // empty. Only a missing brightness value brings in the probe's errors.
    if (!probe.values.contains(DDCVCPCode::brightness)) {
        snapshot.lastError = probe.lastError;
        snapshot.hardwareAccessProblem = probe.hardwareAccessProblem;
    }
    return snapshot;
}

DDCCapabilityEntry mergeBrightnessCapabilityEntry(const std::optional<DDCCapabilityEntry>& previous,
                                                  const DDCCapabilityEntry& brightnessEntry) {
    if (!previous) {
        return brightnessEntry;
    }
    // Starts from a full copy, so a field not overwritten below keeps its previous value; a field
    // added to the entry later will do the same unless it is listed here.
    DDCCapabilityEntry merged = *previous;
    merged.key = brightnessEntry.key;
    merged.displayName = brightnessEntry.displayName;
    merged.hasReliableSerial = brightnessEntry.hasReliableSerial;
    merged.busCount = brightnessEntry.busCount;
    merged.displayFailureReason = brightnessEntry.displayFailureReason;
    const auto brightnessKey = ddcCapabilityControlKey(rawValue(DDCVCPCode::brightness));
    // Without a new record the previous brightness record stays, unlike in
    // snapshotAfterBrightnessProbe, which drops the old brightness in any case.
    if (const auto record = brightnessEntry.controls.find(brightnessKey); record != brightnessEntry.controls.end()) {
        merged.controls[brightnessKey] = record->second;
    }
    return merged;
}

} // namespace ulvo::DDCEvidenceRules
