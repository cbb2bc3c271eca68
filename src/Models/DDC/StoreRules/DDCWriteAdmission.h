#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"

namespace ulvo {

// Whether a connection token still names a connection: its hot-plug epoch is not 0 and is the
// transport's current one. The store asks its connection-aware controller.
using DDCConnectionTokenCurrentness = std::function<bool(const DDCConnectionToken&)>;

// What the store knows about a display when a write to it is asked for.
struct DDCWriteAdmissionContext {
    // A probe settles or holds its lease, a timed-out write holds its lease, or a VCP dump runs
    // or settles: something may still be on the wire.
    bool physicalTrafficPending = false;
    // An emergency-recovery write to the display has not come back.
    bool recoveryBarrierRaised = false;
    // The brightness reading of the display's DDC snapshot, when it has one.
    std::optional<DDCControlValue> snapshotBrightness;
    // The controller pins writes to a connection.
    bool connectionAware = false;
    // The connection the display's snapshot came from, and the one last confirmed by a probe.
    std::optional<DDCConnectionToken> snapshotConnectionToken;
    std::optional<DDCConnectionToken> hardwareConnectionToken;
};

// The answer to a write: refused with a reason, or admitted with the raw value to send (raised to
// the brightness floor where that applies) and the connection token to pin it to.
struct DDCWriteAdmission {
    std::optional<DDCTrafficRefusal> refusal;
    std::uint16_t rawValue = 0;
    std::optional<DDCConnectionToken> connectionToken;

    bool isAdmitted() const { return !refusal; }

    // Checks, in this order: traffic still pending, a recovery barrier (an emergency-recovery
    // write passes it), the brightness floor, and with a connection-aware controller the
    // snapshot's token, which must equal the hardware token and still be current.
    static DDCWriteAdmission decide(DDCVCPCode code, std::uint16_t rawValue, DDCWriteRequestKind kind,
                                    const DDCWriteAdmissionContext& context,
                                    const DDCConnectionTokenCurrentness& isTokenCurrent);

    bool operator==(const DDCWriteAdmission&) const = default;
};

// The lowest brightness a slider, hot key or sync may set: 5 % of the maximum.
inline constexpr double ddcMinimumBrightnessFraction = 0.05;

// `rawValue` raised to 5 % of the snapshot's brightness maximum for brightness writes of the
// slider, hot-key and sync kinds, when the snapshot has a brightness reading with a maximum.
// Discrete actions and emergency recovery are written as asked.
std::uint16_t ddcBrightnessFloorRawValue(DDCVCPCode code, DDCWriteRequestKind kind, std::uint16_t rawValue,
                                         const std::optional<DDCControlValue>& snapshotBrightness);

// The raw value of a slider position: `normalizedValue` clamped to 0.05...1 for brightness and
// 0...1 otherwise (not a number counts as the lower end), scaled to the control's maximum.
// Nothing without a reading or with a maximum of 0: the slider needs a probe first.
std::optional<std::uint16_t> ddcSliderRawValue(DDCVCPCode code, double normalizedValue,
                                               const std::optional<DDCControlValue>& control);

} // namespace ulvo
