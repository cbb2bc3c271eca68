#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DesiredState/DisplayDesiredStateConfig.h"
#include "Models/DesiredState/DisplayDesiredStateIntent.h"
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
// The names of the values where any of `shown` differs from `desired`, in the same order.
std::vector<std::string> changedFields(const std::vector<ColorAdjustment>& shown, const ColorAdjustment& desired);

// Marks the displays of `plan` that an interrupted command (`intent`, stored before its first
// colour table and never removed) was writing. What their screens show is not known: the command
// may have stopped before or after writing a table, and the saved values say nothing about which.
// So each such change has its current values unknown and counts as differing (status drift, or
// planned in a plan, until a repair shows the saved values again); its changed fields are those
// where any value its screen may show (what was saved before that command, what it was writing,
// what is saved now) differs from the desired value. Blocked changes and displays the intent
// does not name are left as they are. Returns whether any change was marked.
bool markUnknownScreens(DisplayDesiredStatePlan& plan, const DisplayDesiredStateIntent& intent);

} // namespace DisplayDesiredStatePlanner
} // namespace ulvo
