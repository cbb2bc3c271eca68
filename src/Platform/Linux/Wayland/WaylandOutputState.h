#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Linux/Wayland/CompositorOutput.h"

namespace ulvo::platform {

// One mode of a head as the compositor lists it.
struct WaylandMode {
    std::int32_t width = 0;             // pixels
    std::int32_t height = 0;            // pixels
    std::int32_t refreshMillihertz = 0; // 0 when the compositor gives none
    bool preferred = false;
    // False for a mode the compositor does not list as one of its own (an output that takes any
    // size, as virtual and headless ones do, shows only what it runs at): such a mode is asked for
    // by its size and refresh rate, not as a listed mode.
    bool listed = true;
    bool operator==(const WaylandMode&) const = default;
};

// wl_output's transforms: 0 normal, 1-3 rotated 90, 180, 270 degrees, 4-7 the same flipped.
inline constexpr std::int32_t waylandTransformCount = 8;

// One output ("head") as the compositor describes it at one moment; its name is unique among the
// heads.
struct WaylandHead : CompositorOutput {
    std::string description;
    std::int32_t physicalWidthMillimetres = 0;
    std::int32_t physicalHeightMillimetres = 0;
    std::vector<WaylandMode> modes;
    bool operator==(const WaylandHead&) const = default;
};

// Every head the compositor reported, in its order.
struct WaylandOutputSnapshot {
    std::vector<WaylandHead> heads;
    // Whether the heads come from the output manager, which can also change them. Without it they
    // come from wl_output and xdg-output, which only describe.
    bool configurable = false;
    bool operator==(const WaylandOutputSnapshot&) const = default;
};

// What one head shall be in a configuration. Every head the compositor knows must be named in a
// configuration, changed or not.
struct WaylandHeadSetting {
    std::string name;
    bool enabled = false;
    // Only for an enabled head.
    WaylandMode mode;
    // The index of `mode` among the head's modes when it is a listed one.
    std::optional<std::size_t> listedMode;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t transform = 0;
    double scale = 1;
    bool operator==(const WaylandHeadSetting&) const = default;
};

// How the compositor answered a configuration.
enum class WaylandConfigurationOutcome {
    succeeded,
    // The compositor refused it (a mode or position it cannot show).
    failed,
    // The outputs changed between reading them and sending the configuration.
    cancelled,
    // The connection to the compositor is gone, or the output manager finished.
    connectionLost,
};

// What the compositor's colour-table control (zwlr_gamma_control_manager_v1) allows for one output.
enum class WaylandGammaStatus {
    // The output takes tables of `size` entries per channel.
    available,
    // The compositor offers no colour-table control at all.
    noManager,
    // The compositor refused a control for the output (an output without gamma, such as a headless
    // one, or another program holds the output's control), or refused the tables sent.
    outputFailed,
    // No output is shown under that name.
    noOutput,
    // The connection to the compositor is gone.
    connectionLost,
};

struct WaylandGammaState {
    WaylandGammaStatus status = WaylandGammaStatus::noOutput;
    // Entries per channel; 0 unless available.
    std::uint32_t size = 0;
    // The red, green and blue ramps (`size` entries each, in that order) this connection set and the
    // compositor still shows; empty when it set none, or the compositor has given the output its own
    // tables back since.
    std::vector<std::uint16_t> loaded;
    bool operator==(const WaylandGammaState&) const = default;
};

} // namespace ulvo::platform
