#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/DisplayTypes.h"
#include "Platform/Linux/Wayland/WaylandOutputState.h"
#include "Platform/Linux/DisplayArrangement.h"

namespace ulvo::platform {

// How the display stand-in reads a Wayland compositor's outputs. Pure functions of a snapshot.
//
// Display numbers are derived from the head's (connector's) name, so every process reading the
// same compositor, and every start, gives a head the same number. An active display is an
// enabled head that shows a mode of non-zero size. The list puts the main display first, then
// the others in the compositor's order.
//
// Wayland has no primary output: the main display is the active head at the layout's origin,
// else the top-most, then left-most, active head. The global display space has its origin at the main display's
// top-left corner. Points are the compositor's logical pixels: a mode's pixels turned by the
// head's transform and divided by its scale (whole pixels, as wlroots counts them).

DisplayID waylandDisplayID(std::string_view headName);

bool isActiveWaylandHead(const WaylandHead& head);
const WaylandHead* findWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display);
// The head of an active display; nothing for any other number.
const WaylandHead* activeWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display);

std::optional<DisplayID> waylandMainDisplay(const WaylandOutputSnapshot& snapshot);
std::vector<DisplayID> waylandActiveDisplays(const WaylandOutputSnapshot& snapshot);

// The head's size in the layout while it shows `mode`, in logical pixels.
std::pair<std::int64_t, std::int64_t> waylandLogicalSize(const WaylandHead& head, const WaylandMode& mode);
// The display's rectangle in the global display space; empty when inactive.
PlatformRect waylandGlobalBounds(const WaylandOutputSnapshot& snapshot, DisplayID display);

// The head's modes in the compositor's order: `ioDisplayModeID` is the mode's index, the size in
// points is the mode's pixels divided by the head's scale, and the flags say valid and safe, and
// default for the compositor's preferred mode (DisplayArrangement.h's flag values). Nothing for an
// inactive display.
std::optional<std::vector<DisplayMode>> waylandDisplayModes(const WaylandOutputSnapshot& snapshot, DisplayID display);
std::optional<DisplayMode> waylandCurrentDisplayMode(const WaylandOutputSnapshot& snapshot, DisplayID display);

// Every head as it is now, to be sent back with the changes of a configuration.
std::vector<WaylandHeadSetting> currentWaylandSettings(const WaylandOutputSnapshot& snapshot);

// A configuration to send, or a DisplayErrorCode.
using WaylandPlanResult = std::variant<std::vector<WaylandHeadSetting>, std::int32_t>;

// Switches an active display to one of its modes (equal in every field to an entry of
// waylandDisplayModes). Errors: notImplemented when the compositor offers no output management,
// illegalArgument for a display that is not active or a mode it does not list.
WaylandPlanResult planWaylandModeSwitch(const WaylandOutputSnapshot& snapshot, DisplayID display,
                                        const DisplayMode& mode);

// Moves displays to new global origins. The layout is then shifted as a whole so that it starts
// at 0, 0, as compositors expect. Errors: notImplemented as above, illegalArgument for a display
// that is not active, rangeCheck for a position out of the protocol's range.
WaylandPlanResult planWaylandOriginMoves(const WaylandOutputSnapshot& snapshot,
                                         const std::vector<ConfiguredOrigin>& moves);

// What reconfiguration notices compare (see arrangementChanges): per active display its bounds,
// a number standing for its mode (size and refresh rate), whether it is main, and the head's
// make, model and serial number as the monitor.
std::vector<DisplayArrangement> waylandDisplayArrangement(const WaylandOutputSnapshot& snapshot);

} // namespace ulvo::platform
