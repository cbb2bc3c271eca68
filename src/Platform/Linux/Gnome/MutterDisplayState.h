#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::platform {

// What GNOME's display service (org.gnome.Mutter.DisplayConfig) says about the outputs, as plain
// records: GetCurrentState's answer, and the argument ApplyMonitorsConfig takes.

// How GNOME names one monitor: its connector and the identity it read from the EDID.
struct MutterMonitorSpec {
    std::string connector;
    std::string vendor;
    std::string product;
    std::string serial;
    bool operator==(const MutterMonitorSpec&) const = default;
};

struct MutterMonitorMode {
    std::string id;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double refreshRate = 0;
    double preferredScale = 1;
    std::vector<double> supportedScales;
    bool isCurrent = false;
    bool isPreferred = false;
    bool isInterlaced = false;
    bool operator==(const MutterMonitorMode&) const = default;
};

struct MutterMonitor {
    MutterMonitorSpec spec;
    std::vector<MutterMonitorMode> modes;
    bool isBuiltin = false;
    // GNOME's own name for it ("Built-in display", or the vendor and product); empty when not given.
    std::string displayName;
    bool operator==(const MutterMonitor&) const = default;

    // The mode it shows, or nothing while it is off.
    const MutterMonitorMode* currentMode() const;
    const MutterMonitorMode* preferredMode() const;
    const MutterMonitorMode* mode(const std::string& id) const;
};

// The rotation and reflection of a logical monitor, by GNOME's raw values (wl_output's).
enum class MutterTransform : std::uint32_t {
    normal = 0,
    rotate90 = 1,
    rotate180 = 2,
    rotate270 = 3,
    flipped = 4,
    flipped90 = 5,
    flipped180 = 6,
    flipped270 = 7,
};
std::uint32_t rawValue(MutterTransform transform);
std::optional<MutterTransform> mutterTransformFromRawValue(std::uint32_t raw);
// Counter-clockwise degrees of rotation (0, 90, 180 or 270), reflection aside.
int rotationDegrees(MutterTransform transform);
// Whether the transform turns the picture on its side (width and height swap places).
bool swapsWidthAndHeight(MutterTransform transform);

// Whether logical monitors are laid out in logical pixels (a scaled monitor takes less room) or
// in the monitors' own pixels.
enum class MutterLayoutMode : std::uint32_t { logical = 1, physical = 2 };
std::uint32_t rawValue(MutterLayoutMode mode);
std::optional<MutterLayoutMode> mutterLayoutModeFromRawValue(std::uint32_t raw);

// A rectangle of the desktop: one or more monitors showing the same picture.
struct MutterLogicalMonitor {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scale = 1;
    MutterTransform transform = MutterTransform::normal;
    bool primary = false;
    std::vector<MutterMonitorSpec> monitors;
    bool operator==(const MutterLogicalMonitor&) const = default;
};

struct MutterDisplayState {
    // What ApplyMonitorsConfig must quote: a configuration based on an older one is refused.
    std::uint32_t serial = 0;
    std::vector<MutterMonitor> monitors;
    std::vector<MutterLogicalMonitor> logicalMonitors;
    // Absent when GNOME did not say (it always does).
    std::optional<MutterLayoutMode> layoutMode;
    bool supportsChangingLayoutMode = false;
    bool globalScaleRequired = false;
    bool operator==(const MutterDisplayState&) const = default;

    const MutterMonitor* monitor(const std::string& connector) const;
    // The logical monitor that shows the connector's monitor; nothing while that monitor is off.
    const MutterLogicalMonitor* logicalMonitorOf(const std::string& connector) const;
    // GNOME's primary: the main display. Nothing when no monitor is on.
    const MutterLogicalMonitor* primaryLogicalMonitor() const;
};

// One monitor of a logical monitor in ApplyMonitorsConfig: which one, and which of its modes.
struct MutterMonitorAssignment {
    std::string connector;
    std::string modeID;
    bool operator==(const MutterMonitorAssignment&) const = default;
};

struct MutterLogicalMonitorConfig {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scale = 1;
    MutterTransform transform = MutterTransform::normal;
    bool primary = false;
    std::vector<MutterMonitorAssignment> monitors;
    bool operator==(const MutterLogicalMonitorConfig&) const = default;
};

// ApplyMonitorsConfig's argument. A monitor no logical monitor names is turned off.
struct MutterMonitorsConfig {
    std::uint32_t serial = 0;
    std::vector<MutterLogicalMonitorConfig> logicalMonitors;
    // Sent only when set; GNOME keeps its layout mode otherwise.
    std::optional<MutterLayoutMode> layoutMode;
    bool operator==(const MutterMonitorsConfig&) const = default;
};

// Whether two states show the same configuration: the same monitors, each in the same mode, in
// the same logical monitors (place, scale, transform, primary), in the same layout mode. The
// serial is not compared: GNOME moves it on only when monitors come or go, not when a program
// applies a configuration, so it alone does not tell that another program changed the displays.
bool sameMutterConfiguration(const MutterDisplayState& a, const MutterDisplayState& b);

// The configuration GNOME shows now, as an argument that applies it again: every logical monitor
// with its place, scale, transform and primary flag, each of its monitors in its current mode,
// quoting the state's serial. Applying it is how a change is taken back. A monitor that is on but
// reports no current mode cannot be named, so it is left out (GNOME would turn it off). The
// layout mode is not named (GNOME keeps its own; it refuses the property where the mode cannot
// change, even unchanged).
MutterMonitorsConfig mutterConfigFromState(const MutterDisplayState& state);

// What is wrong with `config` against `state` before GNOME is asked, in words that say what to
// do; nothing when GNOME may be asked. Checks what the state alone decides: every connector is a
// monitor GNOME knows, named once; each mode is one that monitor offers; the scale is one the
// mode supports; exactly one logical monitor is primary; every logical monitor has a monitor; a
// new layout mode only where GNOME can change it.
// Whether the rectangles touch, GNOME decides (its verify method answers that).
std::optional<std::string> mutterConfigProblem(const MutterMonitorsConfig& config, const MutterDisplayState& state);

} // namespace ulvo::platform
