#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"

namespace ulvo::platform {

// What every Wayland compositor says of an output, whichever protocol it speaks (the wlroots
// output management, KDE's output devices): its connector, who made it, and where it is. Each
// protocol's record adds its modes and what else it tells.
struct CompositorOutput {
    // The connector's name ("DP-1", "eDP-1", "HEADLESS-1"); "output-<number>" for a KDE device
    // that tells none.
    std::string name;
    std::string make;
    std::string model;
    std::string serialNumber;
    // Index into the output's modes; nothing while it is off or shows no mode.
    std::optional<std::size_t> currentMode;
    // Top-left corner in the compositor's layout, in logical pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // wl_output's transforms (DisplayConfigurationSnapshot.h).
    std::int32_t transform = 0;
    double scale = 1;
    bool enabled = false;
    bool operator==(const CompositorOutput&) const = default;
};

// Whether `output` (a record with CompositorOutput's fields and `modes`) is on and shows a mode of
// non-zero size.
template <typename Output>
bool isActiveCompositorOutput(const Output& output) {
    if (!output.enabled || !output.currentMode || *output.currentMode >= output.modes.size()) return false;
    const auto& mode = output.modes[*output.currentMode];
    return mode.width > 0 && mode.height > 0;
}

// The snapshot output of what every compositor says of `output`: its number, connector, identity
// (with `edid`), built-in, enabled, place, scale and transform; modes and the current one are the
// caller's to add.
SnapshotOutput compositorSnapshotOutput(const CompositorOutput& output, DisplayID display,
                                        std::vector<std::uint8_t> edid);

// Appends `modes` (width, height, refreshMillihertz, preferred, and `listed` where the protocol
// tells it) to the output's modes, numbered in order.
template <typename Mode>
void appendCompositorModes(SnapshotOutput& output, const std::vector<Mode>& modes) {
    for (const auto& mode : modes) {
        SnapshotMode entry;
        entry.number = static_cast<std::int32_t>(output.modes.size());
        entry.pixelWidth = mode.width;
        entry.pixelHeight = mode.height;
        entry.refreshRate = mode.refreshMillihertz / 1000.0;
        entry.preferred = mode.preferred;
        if constexpr (requires { mode.listed; }) entry.listed = mode.listed;
        output.modes.push_back(entry);
    }
}

} // namespace ulvo::platform
