/*
 * Decides whether a DDC write may be sent and with which raw value. A slider position first
 * becomes a raw value through ddcSliderRawValue; decide then runs its checks, and the first
 * failing one ends with a refusal that carries no value or token. The brightness floor is applied
 * on the way, using the maximum from the display's snapshot.
 */
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

namespace {

bool ddcWriteKindHasBrightnessFloor(DDCWriteRequestKind kind) {
    switch (kind) {
    case DDCWriteRequestKind::sliderFinalValue:
    case DDCWriteRequestKind::brightnessHotKey:
    case DDCWriteRequestKind::brightnessSync: return true;
    case DDCWriteRequestKind::discreteAction:
    case DDCWriteRequestKind::emergencyRecovery: return false;
    }
    return false;
}

DDCWriteAdmission refusedDDCWrite(DDCTrafficRefusal refusal) {
    DDCWriteAdmission admission;
    admission.refusal = refusal;
    return admission;
}

} // namespace

DDCWriteAdmission DDCWriteAdmission::decide(DDCVCPCode code, std::uint16_t rawValue, DDCWriteRequestKind kind,
                                            const DDCWriteAdmissionContext& context,
                                            const DDCConnectionTokenCurrentness& isTokenCurrent) {
    // Comes first and holds for emergency recovery too, since no kind of write may overlap traffic
    // that is still pending.
    if (context.physicalTrafficPending) {
        return refusedDDCWrite(DDCTrafficRefusal::previousTrafficCleaningUp);
    }
    if (kind != DDCWriteRequestKind::emergencyRecovery && context.recoveryBarrierRaised) {
        return refusedDDCWrite(DDCTrafficRefusal::emergencyRecoveryInFlight);
    }
    DDCWriteAdmission admission;
    admission.rawValue = ddcBrightnessFloorRawValue(code, kind, rawValue, context.snapshotBrightness);
    if (context.connectionAware) {
        const auto& token = context.snapshotConnectionToken;
        // Two empty tokens compare equal, so the snapshot's token must exist first. An empty
        // callback counts as not current, because calling it would throw.
        const bool usable = token && context.hardwareConnectionToken == token && token->hotplugEpoch != 0 &&
                            isTokenCurrent && isTokenCurrent(*token);
        if (!usable) {
            return refusedDDCWrite(DDCTrafficRefusal::connectionChanged);
        }
        admission.connectionToken = token;
    }
    return admission;
}

std::uint16_t ddcBrightnessFloorRawValue(DDCVCPCode code, DDCWriteRequestKind kind, std::uint16_t rawValue,
                                         const std::optional<DDCControlValue>& snapshotBrightness) {
    if (code != DDCVCPCode::brightness || !ddcWriteKindHasBrightnessFloor(kind) || !snapshotBrightness ||
        snapshotBrightness->maximum == 0) {
        return rawValue;
    }
    // With a maximum of 100, a slider request for 2 is raised to 5 and one for 40 stays 40.
    return std::max(rawValue, snapshotBrightness->scaledValue(ddcMinimumBrightnessFraction));
}

std::optional<std::uint16_t> ddcSliderRawValue(DDCVCPCode code, double normalizedValue,
                                               const std::optional<DDCControlValue>& control) {
    if (!control || control->maximum == 0) {
        return std::nullopt;
    }
    const double lower = code == DDCVCPCode::brightness ? ddcMinimumBrightnessFraction : 0.0;
    // Not a number is caught first because std::clamp would pass it through unchanged.
    const double clamped = std::isnan(normalizedValue) ? lower : std::clamp(normalizedValue, lower, 1.0);
    return control->scaledValue(clamped);
}

} // namespace ulvo
