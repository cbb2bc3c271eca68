#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/DisplayTypes.h"
#include "Platform/Linux/Wayland/WaylandOutputState.h"

namespace ulvo::platform {

// How the display backend reads a Wayland compositor's outputs. Pure functions of a snapshot.
//
// Display numbers are derived from the head's (connector's) name (connectorDisplayID), so every
// process reading the same compositor, and every start, gives a head the same number. An active
// display is an enabled head that shows a mode of non-zero size.
//
// Wayland has no primary output: no head is primary, so the main display is the active head at
// the layout's origin, else the top-most, then left-most, active head (SnapshotDisplayPlatform).
// Points are the compositor's logical pixels: a mode's pixels turned by the head's transform and
// divided by its scale (whole pixels, as wlroots counts them).

DisplayID waylandDisplayID(std::string_view headName);

bool isActiveWaylandHead(const WaylandHead& head);
const WaylandHead* findWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display);
// The head of an active display; nothing for any other number.
const WaylandHead* activeWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display);

// Every head as the display list reads it: its number and name, the make, model and serial
// number the compositor gives, the EDID `edidOf` finds for its name, built in for eDP, LVDS and
// DSI, its modes (numbered by their place in the compositor's list, refresh rates in hertz),
// position, scale and transform, listed by connector name (digits by their value), whatever order
// the compositor announced them in. A snapshot of heads that only describe themselves says that
// nothing can be changed, and why.
DisplayConfigurationSnapshot waylandConfigurationSnapshot(
    const WaylandOutputSnapshot& snapshot, const std::function<std::vector<std::uint8_t>(const std::string&)>& edidOf);

// Every head as it is now, to be sent back with the changes of a configuration.
std::vector<WaylandHeadSetting> currentWaylandSettings(const WaylandOutputSnapshot& snapshot);

// A configuration to send, or a DisplayErrorCode.
using WaylandPlanResult = std::variant<std::vector<WaylandHeadSetting>, std::int32_t>;

// Every head, as `desired` asks for the heads it names and as it is for the others. A listed mode
// is asked for as itself, one the compositor does not list by its size and refresh rate. When a
// head moves, the layout is shifted as a whole so that it starts at 0, 0, as compositors expect.
// Errors: notImplemented when the compositor offers no output management, illegalArgument for a
// head `desired` switches on or off (not done here) or a mode the head does not list, rangeCheck
// for a position out of the protocol's range.
WaylandPlanResult planWaylandConfiguration(const WaylandOutputSnapshot& snapshot,
                                           const DesiredDisplayConfiguration& desired);

} // namespace ulvo::platform
