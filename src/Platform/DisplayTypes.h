#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::platform {

// The platform's 32-bit identifier of a display ("display number"). It can
// change when a display reconnects.
using DisplayID = std::uint32_t;

// A point in the global display space, in points. The origin is the top-left
// corner of the main display; y grows downwards.
struct PlatformPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlatformPoint&) const = default;
};

// A rectangle in the global display space, in points.
struct PlatformRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PlatformRect&) const = default;

    // True when the point lies inside: the left and top edges belong to the
    // rectangle, the right and bottom edges do not.
    bool contains(const PlatformPoint& point) const {
        return width > 0 && height > 0 && point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};

// One display mode as the platform offers it. Two modes may agree in every
// field that callers look at and differ only in `driverFlags`.
struct DisplayMode {
    std::int32_t modeNumber = 0;
    std::int64_t width = 0;       // points
    std::int64_t height = 0;      // points
    std::int64_t pixelWidth = 0;  // pixels
    std::int64_t pixelHeight = 0; // pixels
    double refreshRate = 0;       // hertz, 0 when the display reports none
    std::uint32_t driverFlags = 0; // the driver's mode flags
    bool operator==(const DisplayMode&) const = default;
};

// One screen as the window system lists it: the stand-in for a screen object
// with its device description and its dynamic-range reading.
struct ScreenDescription {
    // The display number from the device description ("NSScreenNumber");
    // absent when the screen carries none.
    std::optional<DisplayID> screenNumber;
    std::string localizedName;
    PlatformRect frame;
    // The largest colour component value the screen shows at this moment;
    // 1 while it shows standard dynamic range, above 1 with extended range.
    double maximumExtendedDynamicRangeColorComponentValue = 1.0;
    bool operator==(const ScreenDescription&) const = default;
};

// What changed in one reconfiguration notice; combinations of the bits below.
using DisplayChangeFlags = std::uint32_t;

// The bits of DisplayChangeFlags, with the values the original platform used.
struct DisplayChange {
    // Sent once per affected display before the change; every other notice
    // comes after it.
    static constexpr DisplayChangeFlags beginConfiguration = 1u << 0;
    static constexpr DisplayChangeFlags moved = 1u << 1;
    static constexpr DisplayChangeFlags setMain = 1u << 2;
    static constexpr DisplayChangeFlags setMode = 1u << 3;
    static constexpr DisplayChangeFlags added = 1u << 4;
    static constexpr DisplayChangeFlags removed = 1u << 5;
    static constexpr DisplayChangeFlags enabled = 1u << 8;
    static constexpr DisplayChangeFlags disabled = 1u << 9;
    static constexpr DisplayChangeFlags mirror = 1u << 10;
    static constexpr DisplayChangeFlags unMirror = 1u << 11;
    static constexpr DisplayChangeFlags desktopShapeChanged = 1u << 12;
};

// Receives one reconfiguration notice for one display.
using ReconfigurationCallback = std::function<void(DisplayID display, DisplayChangeFlags flags)>;

// Identifies a registered reconfiguration callback; 0 is never a valid token.
using ReconfigurationCallbackToken = std::uint64_t;

struct ReconfigurationRegistration {
    std::int32_t error = 0; // DisplayErrorCode
    ReconfigurationCallbackToken token = 0;
    bool operator==(const ReconfigurationRegistration&) const = default;
};

// A pending display configuration; 0 is never a valid handle.
using DisplayConfigurationRef = std::uint64_t;

// An origin asked for one display in a configuration, in the global display
// space.
struct ConfiguredOrigin {
    DisplayID display = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ConfiguredOrigin&) const = default;
};

// How long a completed configuration lasts, with the original platform's values.
enum class DisplayConfigureOption : std::uint32_t {
    forAppOnly = 0,
    forSession = 1,
    permanently = 2,
};

struct DisplayListResult {
    std::int32_t error = 0; // DisplayErrorCode
    std::vector<DisplayID> displays;
    bool operator==(const DisplayListResult&) const = default;
};

} // namespace ulvo::platform
