#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/AccessProblem.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// A handle of a backlight device (/sys/class/backlight/<name> on Linux); 0 is never a valid one.
using BacklightHandle = std::uint32_t;

// The name of the float parameter that holds a display's backlight level.
inline constexpr std::string_view backlightBrightnessParameter = "brightness";

// Keys of a backlight device's display-info dictionary.
inline constexpr std::string_view displayVendorIDKey = "DisplayVendorID";
inline constexpr std::string_view displayProductIDKey = "DisplayProductID";
inline constexpr std::string_view displaySerialNumberKey = "DisplaySerialNumber";

// Option of displayInfo(): only the preferred localized name.
inline constexpr std::uint32_t displayInfoOnlyPreferredName = 0x200;

struct BacklightListResult {
    std::int32_t error = 0; // BacklightResultCode
    std::vector<BacklightHandle> backlights;
    bool operator==(const BacklightListResult&) const = default;
};

struct FloatParameterResult {
    std::int32_t error = 0; // BacklightResultCode
    float value = 0;
    bool operator==(const FloatParameterResult&) const = default;
};

// The backlight devices, which carry the backlight level of displays that the
// system dims itself (the built-in panel).
//
// Handles are counted references: every handle returned by
// listBacklights() carries one reference owned by the caller;
// retain() adds one, release() gives one back. A handle is usable while the
// process holds a reference to it. Error results use BacklightResultCode. Calls may
// come from any thread.
class BacklightPlatform {
public:
    virtual ~BacklightPlatform() = default;

    // Every backlight device, in the order the system lists them.
    virtual BacklightListResult listBacklights() = 0;

    // The backlight device's display-info dictionary (an object whose
    // values are numbers, texts, Booleans, arrays or objects), holding
    // "DisplayVendorID", "DisplayProductID" and "DisplaySerialNumber" when the
    // display reports them. Nothing when the backlight device has no dictionary.
    virtual std::optional<nlohmann::json> displayInfo(BacklightHandle backlight, std::uint32_t options) = 0;

    virtual std::int32_t retain(BacklightHandle backlight) = 0;
    virtual std::int32_t release(BacklightHandle backlight) = 0;

    virtual FloatParameterResult getFloatParameter(BacklightHandle backlight, std::uint32_t options,
                                                   std::string_view name) = 0;
    // A finite value; the backlight device keeps it within 0 to 1.
    virtual std::int32_t setFloatParameter(BacklightHandle backlight, std::uint32_t options, std::string_view name,
                                           float value) = 0;

    // Why the latest call on the backlight device was refused, when the reason was the user's access to
    // the hardware (which file, why, what to do); nothing after a call that was not refused so.
    virtual std::optional<AccessProblem> accessProblem(BacklightHandle) { return std::nullopt; }
};

} // namespace ulvo::platform
