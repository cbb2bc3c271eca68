#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DesiredState/DisplayDesiredStateConfig.h"
#include "Models/DesiredState/DisplayDesiredStatePlan.h"
#include "Models/DesiredState/DisplayDesiredStateSelector.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Preferences/Preferences.h"
#include "Services/DesiredState/DisplayDesiredStatePlanningError.h"

namespace ulvo {

using DisplayDesiredStatePlanResult = std::variant<DisplayDesiredStatePlan, DisplayDesiredStatePlanningError>;
using DisplayDesiredStateResolveResult = std::variant<DisplaySnapshot, DisplayDesiredStatePlanningError>;

// Turns a parsed desired-state file into a plan: for each block the one visible display it
// means, the software values saved for that display, and which of them the file would change.
// It only reads. "Current" always means the values saved in the preferences, not what a screen
// shows: drift therefore finds a preferences record that no longer matches the file.
//
// A target must be safe to write and to roll back later, which is done by identity: a block
// whose display shares its identity with another visible display is refused, as are two blocks
// reaching the same display. Planning is all or nothing: the first problem, in block order, is
// the result.
//
// A display that takes no colour tables cannot show a software value: in plan mode a block that
// would change one there is `blocked`, never `planned`, and the plan's blocked reasons say which
// display and why ("<name>: <why>", as an apply's failed writes are reported, in English like every
// other desired-state message and whatever the interface language), so that an apply of the plan
// writes nothing.
namespace DisplayDesiredStatePlanner {

// `softwareColorUnavailableReasons`: the visible displays that take no colour tables, with the
// platform's reason (empty where it gave none).
DisplayDesiredStatePlanResult plan(const DisplayDesiredStateConfig& config,
                                   const std::vector<DisplaySnapshot>& displays, const Preferences& preferences,
                                   DisplayDesiredStatePlan::Mode mode,
                                   const std::map<DisplayID, std::string>& softwareColorUnavailableReasons);

// The one visible display `selector` matches: by number; by identity raw value (exactly); by
// name (exactly, case and blanks count, canonically equivalent Unicode forms equal), the name
// also as shown with what tells it apart from another display of that name ("Twin (DP-1)").
// missingDisplay when none matches, ambiguousDisplay (listing the matches) for several.
DisplayDesiredStateResolveResult resolve(const DisplayDesiredStateSelector& selector,
                                         const std::vector<DisplaySnapshot>& displays);

// The names of the eleven values where `desired` differs from `current`, in their fixed order;
// numbers compare exactly.
std::vector<std::string> changedFields(const ColorAdjustment& current, const ColorAdjustment& desired);

} // namespace DisplayDesiredStatePlanner
} // namespace ulvo
