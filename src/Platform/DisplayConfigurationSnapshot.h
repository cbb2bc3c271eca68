#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform {

// The records a display backend speaks in (DisplayConfigurationBackend.h): one snapshot of every
// output as the desktop describes it, one desired configuration to apply in one step, and the
// answer to applying it. Plain values: nothing here talks to the desktop.
//
// Positions are in the desktop's own layout space (X's root window, a compositor's layout, the
// logical monitors of a desktop that scales): whole logical pixels, y growing downwards. Where
// its origin lies is the desktop's business; the shared display list (SnapshotDisplayPlatform)
// turns it into the global display space, whose origin is the main display's top-left corner
// (see layoutIsGlobal).

// wl_output's transforms, which every Linux desktop uses in the same order: 0 normal, 1-3 turned
// 90, 180 and 270 degrees anticlockwise, 4-7 the same after a horizontal flip. The odd ones lie on
// their side: their width in the layout is the mode's height.
inline constexpr std::int32_t displayTransformCount = 8;

// A size in whole units.
struct SnapshotSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const SnapshotSize&) const = default;
};

// One mode of an output as the desktop lists it.
struct SnapshotMode {
    // The desktop's number for the mode (a RandR mode XID, a position in a list): what callers see
    // as the mode's identifier. Two entries of one output may share it when they differ otherwise.
    std::int32_t number = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    // Hertz; 0 when the desktop gives none.
    double refreshRate = 0;
    bool preferred = false;
    bool interlaced = false;
    // False for a mode the desktop does not list as its own (an output that takes any size, as
    // virtual and headless ones do, shows only what it runs at): asked for by size and refresh.
    bool listed = true;
    // The mode's size in the layout where the desktop gives it per mode (a HiDPI mode and its
    // low-resolution duplicate differ in it); nothing: the pixels turned by the output's
    // transform and divided by its scale.
    std::optional<SnapshotSize> logicalSize;
    // A low-resolution duplicate of a HiDPI mode, listed only to those who ask for them.
    bool lowResolutionDuplicate = false;
    // The driver's mode flags where the desktop gives them; nothing: valid and safe, default for a
    // preferred mode, interlaced for an interlaced one.
    std::optional<std::uint32_t> driverFlags;
    // The scales the desktop accepts for the output while it shows this mode, where it lists them
    // per mode (GNOME refuses any other); empty: any scale the output has.
    std::vector<double> supportedScales;
    bool operator==(const SnapshotMode&) const = default;
};

// What the monitor on an output says about itself.
struct SnapshotIdentity {
    // As the desktop gives them (the make, model and serial number text of wl_output or of a
    // desktop's D-Bus interface); empty when it gives none. Compared to tell monitors apart when
    // there is no EDID.
    std::string vendor;
    std::string product;
    std::string serial;
    // The monitor's EDID, when the desktop or the kernel's connector gives it; empty otherwise.
    // Vendor, model and serial number, the screen's name and the UUID follow from it.
    std::vector<std::uint8_t> edid;
    // Numbers a desktop that has no EDID to give reports itself (a simulated world); used only
    // when `edid` is empty. Without them and without an EDID the numbers are 0.
    std::optional<std::uint32_t> vendorNumber;
    std::optional<std::uint32_t> modelNumber;
    std::optional<std::uint32_t> serialNumber;
    bool operator==(const SnapshotIdentity&) const = default;
};

// One output (a connector, a head) of the desktop at one moment.
struct SnapshotOutput {
    // The display number callers know it by: stable while the output exists, the same in every
    // process reading the same desktop. A backend without numbers of its own uses
    // connectorDisplayID(connector).
    DisplayID display = 0;
    // The connector's name ("DP-1", "HDMI-A-2", "eDP-1"); empty where the desktop names no ports.
    std::string connector;
    SnapshotIdentity identity;
    // The display's UUID when the desktop keeps one; nothing: derived from the EDID and the
    // connector (StableDisplayUUID.h).
    std::optional<std::string> uuid;
    // The screen's name when the desktop gives one; nothing: the EDID's name, else "Built-in
    // Display" for a built-in panel, else the connector's name.
    std::optional<std::string> name;
    bool builtin = false;
    // Enabled and showing a mode of non-zero size: only such outputs are displays to callers.
    bool enabled = false;
    // Whether the desktop calls this output its primary one: the main display. Where no active
    // output is primary, the main display is the active output at the layout's origin, else the
    // top-most, then left-most, active output.
    bool primary = false;
    std::vector<SnapshotMode> modes;
    // Index into `modes`; nothing while the output is off or shows no mode.
    std::optional<std::size_t> currentMode;
    // Top-left corner in the desktop's layout space.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Pixels per logical pixel; 1 where the desktop does not scale.
    double scale = 1;
    // Whether the output takes the room of its pixels in the layout whatever its scale (GNOME lays
    // out in pixels unless it scales whole framebuffers): what it shows, its size in points, is
    // still its pixels divided by its scale, as the desktop draws it larger.
    bool layoutInPixels = false;
    // One of the transforms above.
    std::int32_t transform = 0;
    // The colour space's name as the platform spells it; nothing where it names none. A desktop
    // without a notion of its outputs' colour spaces shows sRGB.
    std::optional<std::string> colorSpaceName = std::string("sRGB");
    // The largest colour component value the output shows now: 1 for standard dynamic range.
    double maximumExtendedDynamicRange = 1.0;
    bool operator==(const SnapshotOutput&) const = default;
};

// Every output of the desktop, in its order.
struct DisplayConfigurationSnapshot {
    std::vector<SnapshotOutput> outputs;
    // Why apply() can change nothing, in a sentence that says what to do, where the desktop only
    // describes its outputs; nothing where it can change them.
    std::optional<std::string> readOnlyReason;
    // Whether the layout space is the global display space itself: a desktop that measures every
    // position from the main display's corner, wherever it keeps that display. Otherwise the
    // global display space is the layout shifted so that the main display's corner is its origin.
    bool layoutIsGlobal = false;
    // A counter the desktop advances with every change of its configuration, where it keeps one
    // (a serial number of the configuration); nothing where it keeps none.
    std::optional<std::uint64_t> generation;
    // Whether the desktop keeps a stored configuration apart from the session's, so that a
    // configuration applied for the session goes back to the stored one at the next login unless
    // it is applied permanently (GNOME's monitors.xml); false where a lifetime changes nothing.
    bool storesConfigurations = false;
    // Whether the desktop refuses a layout whose displays overlap or do not touch (GNOME): a mode
    // switch then moves the displays beyond the changed display's edges along with them.
    bool layoutMustTouch = false;
    bool operator==(const DisplayConfigurationSnapshot&) const = default;

    const SnapshotOutput* output(DisplayID display) const {
        for (const auto& entry : outputs)
            if (entry.display == display) return &entry;
        return nullptr;
    }
};

// Reading a snapshot: the snapshot, or why there is none as a DisplayErrorCode
// (invalidConnection when the desktop cannot be reached) and, where the backend can say more,
// in a sentence that says what to do.
struct DisplaySnapshotReading {
    std::int32_t error = 0; // DisplayErrorCode
    DisplayConfigurationSnapshot snapshot;
    std::string problem;
    bool operator==(const DisplaySnapshotReading&) const = default;
};

// What one output shall be, in full: every field counts, changed or not.
struct DesiredOutput {
    DisplayID display = 0;
    bool enabled = false;
    // For an enabled output: one of its snapshot's modes, equal in every field.
    std::optional<SnapshotMode> mode;
    // Top-left corner in the desktop's layout space, as the snapshot gives it for an output that
    // does not move. It may lie anywhere: a desktop whose layout must start at 0, 0 shifts the
    // whole layout there itself.
    std::int64_t x = 0;
    std::int64_t y = 0;
    double scale = 1;
    std::int32_t transform = 0;
    bool primary = false;
    bool operator==(const DesiredOutput&) const = default;
};

// How long an applied configuration lasts.
enum class DesiredConfigurationLifetime {
    // Until the session ends.
    session,
    // Also in the desktop's stored configuration, where it keeps one.
    permanent,
};

// The desktop's configuration as it shall be: each output it names as given, and every output it
// does not name as it is when the configuration is applied (a change made meanwhile by another
// program included). A desktop that takes only whole configurations fills those in itself.
struct DesiredDisplayConfiguration {
    std::vector<DesiredOutput> outputs;
    DesiredConfigurationLifetime lifetime = DesiredConfigurationLifetime::session;
    // The generation of the snapshot it was made from, where the desktop keeps one, so that a
    // desktop that checks it refuses a configuration its outputs have outgrown.
    std::optional<std::uint64_t> basedOnGeneration;
    bool operator==(const DesiredDisplayConfiguration&) const = default;

    const DesiredOutput* output(DisplayID display) const {
        for (const auto& entry : outputs)
            if (entry.display == display) return &entry;
        return nullptr;
    }
};

// The answer to applying a configuration: applied (error 0), or failed with a DisplayErrorCode
// and, where the backend can say more than the code, why in a sentence that says what to do.
struct DisplayApplyResult {
    std::int32_t error = 0; // DisplayErrorCode
    std::string problem;
    // The outputs changed between the snapshot the configuration was made from and the apply, so
    // nothing was applied: a configuration made afresh from a new snapshot may succeed.
    bool overtaken = false;
    bool applied() const { return error == 0; }
    bool operator==(const DisplayApplyResult&) const = default;
};

// One reconfiguration as a backend that keeps account of its changes tells it: per display it
// touched, the flags of what changed (DisplayChange), in the order to deliver them.
using DisplayReconfiguration = std::vector<std::pair<DisplayID, DisplayChangeFlags>>;

// The display number of an output known only by its connector's name: the same in every
// process and every start, never 0.
DisplayID connectorDisplayID(std::string_view connector);

} // namespace ulvo::platform
