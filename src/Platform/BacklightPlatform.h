#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/AccessProblem.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// A handle of a registry service; 0 is never a valid service.
using IOServiceHandle = std::uint32_t;

// The name of the float parameter that holds a display's backlight level.
inline constexpr std::string_view backlightBrightnessParameter = "brightness";

// Keys of a service's display-info dictionary.
inline constexpr std::string_view displayVendorIDKey = "DisplayVendorID";
inline constexpr std::string_view displayProductIDKey = "DisplayProductID";
inline constexpr std::string_view displaySerialNumberKey = "DisplaySerialNumber";

// Option of displayInfo(): only the preferred localized name.
inline constexpr std::uint32_t displayInfoOnlyPreferredName = 0x200;

struct ServiceListResult {
    std::int32_t error = 0; // BacklightResultCode
    std::vector<IOServiceHandle> services;
    bool operator==(const ServiceListResult&) const = default;
};

struct FloatParameterResult {
    std::int32_t error = 0; // BacklightResultCode
    float value = 0;
    bool operator==(const FloatParameterResult&) const = default;
};

// The registry's display-connection services, which carry the backlight level
// of displays that the system dims itself (the built-in panel).
//
// References work as in the registry: every handle returned by
// matchingDisplayServices() carries one reference owned by the caller;
// retain() adds one, release() gives one back. A handle is usable while the
// process holds a reference to it. Error results use BacklightResultCode. Calls may
// come from any thread.
class BacklightPlatform {
public:
    virtual ~BacklightPlatform() = default;

    // Every display-connection service, in registry order.
    virtual ServiceListResult matchingDisplayServices() = 0;

    // The service's display-info dictionary (a property list: an object whose
    // values are numbers, texts, Booleans, arrays or objects), holding
    // "DisplayVendorID", "DisplayProductID" and "DisplaySerialNumber" when the
    // display reports them. Nothing when the service has no dictionary.
    virtual std::optional<nlohmann::json> displayInfo(IOServiceHandle service, std::uint32_t options) = 0;

    virtual std::int32_t retain(IOServiceHandle service) = 0;
    virtual std::int32_t release(IOServiceHandle service) = 0;

    virtual FloatParameterResult getFloatParameter(IOServiceHandle service, std::uint32_t options,
                                                   std::string_view name) = 0;
    // A finite value; the service keeps it within 0 to 1.
    virtual std::int32_t setFloatParameter(IOServiceHandle service, std::uint32_t options, std::string_view name,
                                           float value) = 0;

    // Why the latest call on the service was refused, when the reason was the user's access to
    // the hardware (which file, why, what to do); nothing after a call that was not refused so.
    virtual std::optional<AccessProblem> accessProblem(IOServiceHandle) { return std::nullopt; }
};

} // namespace ulvo::platform
