#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/DisplayTypes.h"
#include "Platform/Linux/X11/RandRScreenState.h"

namespace ulvo::platform {

// How the display backend reads a RandR configuration.
//
// Display numbers are the RandR output XIDs: stable while the server runs
// and the output exists (an output of a DisplayPort hub may get a new one
// when it reconnects). An active display is an output that is not reported
// disconnected and drives a CRTC with a mode.
//
// The main display is the primary output when that is active; otherwise the
// active output at the root window's origin; otherwise the first active one.
// The layout space is the root window; the global display space has its
// origin at the main display's top-left corner.
// Points are pixels: X has no HiDPI scaling of its own.

std::optional<std::uint32_t> mainOutput(const RandRScreenState& state);
const RandRCrtc* crtcOfActiveOutput(const RandRScreenState& state, std::uint32_t output);

// dotClock / (hTotal × vTotal), with vTotal doubled for a double-scan mode
// and halved for an interlaced one; 0 when the mode gives no timing.
double modeRefreshRate(const RandRMode& mode);

// A CRTC's RandR rotation and reflection bits as one of the transforms every desktop uses
// (DisplayConfigurationSnapshot.h).
std::int32_t randrTransform(std::uint16_t rotation);

// Every output in the server's order: its XID, name, EDID, modes (in pixels, the first
// preferredModeCount preferred), and for an active one its CRTC's mode, position in the root
// window and rotation. The main display (mainOutput) is the primary one. eDP, LVDS and DSI
// outputs are built in.
DisplayConfigurationSnapshot randrSnapshot(const RandRScreenState& state);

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

// Puts every active output's CRTC where `desired` asks (root window coordinates) with the mode it
// asks for. The root window cannot reach into negative coordinates, so the whole arrangement is
// shifted to start at 0, 0; the screen becomes the bounding box of every active CRTC. Errors:
// illegalArgument for a mode the output does not list, an output `desired` switches on or off,
// or nothing active; notImplemented for another scale, transform or primary output; rangeCheck
// for a position or screen size outside the server's range.
RandRPlanResult planRandRConfiguration(const RandRScreenState& state, const DesiredDisplayConfiguration& desired);

// The monitor an EDID comes from, as text that is only compared: the same for the same bytes in
// every process and run, empty for no EDID.
std::string randrMonitorOfEdid(const std::vector<std::uint8_t>& edid);

} // namespace ulvo::platform
