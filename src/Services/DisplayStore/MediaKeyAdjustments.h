#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/MediaKeys/BrightnessDirectionAccumulator.h"
#include "Models/UUID.h"

namespace ulvo {

// Brightness presses of one display waiting to be written natively, 32 ms after the first press
// of their burst.
struct PendingMediaKeyNativeAdjustment {
    // The display's key when the presses were taken; nothing is written once it differs.
    DDCCapabilityCacheKey displayKey;
    std::string displayName;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    // The display's brightness reading when the first press of the batch was handled.
    double baseBrightness = 0;
    BrightnessDirectionAccumulator accumulator;

    bool operator==(const PendingMediaKeyNativeAdjustment&) const = default;
};

// Brightness presses of one monitor waiting to be written over DDC. No base value: the monitor's
// value (or the value of the write in flight) is taken when the adjustment is drained.
struct PendingMediaKeyDDCAdjustment {
    DDCCapabilityCacheKey displayKey;
    std::string displayName;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    BrightnessDirectionAccumulator accumulator;

    bool operator==(const PendingMediaKeyDDCAdjustment&) const = default;
};

// Brightness presses of one monitor parked behind a DDC probe, replayed when it ends.
struct DeferredMediaKeyDDCAdjustment {
    // The probe request the presses wait for.
    UUID requestID;
    DDCCapabilityCacheKey displayKey;
    std::string displayName;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    BrightnessDirectionAccumulator accumulator;

    bool operator==(const DeferredMediaKeyDDCAdjustment&) const = default;
};

// Key presses of one monitor (hot keys, sound keys) waiting for the check of a value the monitor
// lost, each carried out again when the check ends, without another check.
struct KeyPressesAfterValueCheck {
    // The probe request they wait for.
    UUID requestID;
    DDCCapabilityCacheKey displayKey;
    std::vector<std::function<void()>> presses;
};

} // namespace ulvo
