#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/DisplayTypes.h"
#include "Platform/Linux/DisplayArrangement.h"
#include "Platform/Linux/X11/RandRScreenState.h"

namespace ulvo::platform {

// How the display stand-in reads a RandR configuration.
//
// Display numbers are the RandR output XIDs: stable while the server runs
// and the output exists (an output of a DisplayPort hub may get a new one
// when it reconnects). An active display is an output that is not reported
// disconnected and drives a CRTC with a mode. The list puts the main display
// first, then the others in the server's order.
//
// The main display is the primary output when that is active; otherwise the
// active output at the root window's origin; otherwise the first active one.
// The global display space has its origin at the main display's top-left
// corner, so root coordinates are shifted by the main CRTC's position.
// Points are pixels: X has no HiDPI scaling of its own.

std::vector<std::uint32_t> activeOutputs(const RandRScreenState& state);
std::optional<std::uint32_t> mainOutput(const RandRScreenState& state);
const RandRCrtc* crtcOfActiveOutput(const RandRScreenState& state, std::uint32_t output);

// The display's rectangle in the global display space; empty when inactive.
PlatformRect globalBounds(const RandRScreenState& state, std::uint32_t output);

// dotClock / (hTotal × vTotal), with vTotal doubled for a double-scan mode
// and halved for an interlaced one; 0 when the mode gives no timing.
double modeRefreshRate(const RandRMode& mode);

DisplayMode displayModeOf(const RandRMode& mode, bool preferred);
// The output's modes in the server's order; nothing for an inactive output.
std::optional<std::vector<DisplayMode>> displayModes(const RandRScreenState& state, std::uint32_t output);
std::optional<DisplayMode> currentDisplayMode(const RandRScreenState& state, std::uint32_t output);

// A CRTC to set up anew: where it goes and which mode it shows.
struct RandRCrtcPlacement {
    std::uint32_t crtc = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t mode = 0;
    bool operator==(const RandRCrtcPlacement&) const = default;
};

// Changes to make as one step, and the screen size that holds the result.
struct RandRLayoutPlan {
    std::vector<RandRCrtcPlacement> placements; // only CRTCs that change
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    bool operator==(const RandRLayoutPlan&) const = default;
};

// Outcome of planning: the plan, or a DisplayErrorCode.
using RandRPlanResult = std::variant<RandRLayoutPlan, std::int32_t>;

// Moves displays to new global origins. The root window cannot reach into
// negative coordinates, so the whole arrangement is shifted to start at 0, 0;
// the screen becomes the bounding box of every active CRTC. Errors: a display
// that is not active (illegalArgument), a screen size outside the server's
// range (rangeCheck).
RandRPlanResult planOriginMoves(const RandRScreenState& state, const std::vector<ConfiguredOrigin>& moves);

// Switches an output's CRTC to a mode in place; the screen becomes the
// bounding box of every active CRTC. Errors as above, and illegalArgument for
// a mode the output does not list.
RandRPlanResult planModeSwitch(const RandRScreenState& state, std::uint32_t output, std::uint32_t mode);

// What a reconfiguration notice compares (see DisplayArrangement.h); the monitor is told by the
// output's EDID (randrMonitorOfEdid), so the state must be read with it.
std::vector<DisplayArrangement> displayArrangement(const RandRScreenState& state);

// The monitor an EDID comes from, as text that is only compared: the same for the same bytes in
// every process and run, empty for no EDID.
std::string randrMonitorOfEdid(const std::vector<std::uint8_t>& edid);

} // namespace ulvo::platform
