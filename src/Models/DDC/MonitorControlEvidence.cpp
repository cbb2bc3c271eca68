/*
 * Decides which evidence about a monitor to show and what that evidence says about brightness.
 * effectiveSnapshot prefers this session's probe and otherwise rebuilds a snapshot from a saved
 * check. The two predicates take its result as an argument, so callers are expected to resolve the
 * evidence first.
 */
#include "Models/DDC/MonitorControlEvidence.h"

namespace ulvo::MonitorControlEvidence {

std::optional<DDCSnapshot> effectiveSnapshot(DisplayID displayID, const std::optional<DDCSnapshot>& session,
                                             const std::optional<DDCCapabilityEntry>& savedCheck,
                                             DDCCapabilityBadgeKind badgeKindWhenIdle) {
    // A session snapshot wins even when it holds no values, so a failed probe is not hidden behind
    // an older saved success.
    if (session) return session;
    if (!savedCheck) return std::nullopt;
    switch (badgeKindWhenIdle) {
    case DDCCapabilityBadgeKind::confirmed:
    case DDCCapabilityBadgeKind::unstable:
    case DDCCapabilityBadgeKind::unsupported: break;
    case DDCCapabilityBadgeKind::unchecked:
    case DDCCapabilityBadgeKind::checking:
    case DDCCapabilityBadgeKind::recheckNeeded: return std::nullopt;
    }
    DDCSnapshot snapshot;
    snapshot.displayID = displayID;
    snapshot.busCount = savedCheck->busCount;
    snapshot.lastError = savedCheck->displayFailureReason;
    for (const auto& [key, record] : savedCheck->controls) {
        const auto code = ddcVCPCodeFromRawValue(record.codeRawValue);
        // A saved code with no matching enumerator is skipped, and the other controls are still
        // restored.
        if (!code) continue;
        if (record.state == DDCCapabilityControlState::supported) {
            // A missing number becomes 0 but the code still enters values, and answersBrightness
            // looks only at presence: brightness saved without numbers counts as answered.
            snapshot.values[*code] =
                DDCControlValue{*code, record.currentValue.value_or(0), record.maximumValue.value_or(0)};
        } else {
            snapshot.unsupported[*code] = record.failureReason.value_or("");
        }
    }
    return snapshot;
}

bool answersBrightness(const std::optional<double>& hardwareBrightness, const std::optional<DDCSnapshot>& evidence) {
    if (hardwareBrightness) return true;
    return evidence && evidence->values.contains(DDCVCPCode::brightness);
}

bool showsNoAnswerGuidance(bool isBuiltin, const std::optional<double>& hardwareBrightness,
                           const std::optional<DDCSnapshot>& evidence) {
    if (answersBrightness(hardwareBrightness, evidence)) return false;
    // With no brightness and no evidence, a built-in panel gives true and an external monitor
    // false. Once evidence exists, the external monitor gives true as well.
    return isBuiltin || evidence.has_value();
}

} // namespace ulvo::MonitorControlEvidence
