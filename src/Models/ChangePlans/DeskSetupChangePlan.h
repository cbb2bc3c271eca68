#pragma once

#include <vector>

#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DeskSetups/DisplaySetupPresetModeChange.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

// The desk-setup half of the change-plan builder. Applying a desk setup only ever switches
// display modes; saved frames and recorded hardware actions are shown for comparison.
//
// A saved target belongs to a connected display only when exactly one connected display has the
// target's identity raw value; two or more make it ambiguous, none leaves it without display.
// Names, labels and positions never match a target. A line names its target by the matched
// display's name, told apart from another connected display of that name, else by the saved label.

namespace ulvo::ChangePlanBuilder {

// The preview of applying `preset` to the connected displays: per target its mode line, its
// frame line and one line per recorded hardware action. The summary counts the mode switches
// that need confirmation, the preview-only lines and the skipped lines
// ("바뀔 해상도/주사율 1개 · 비교만 4개 · 건너뜀 0개"). The lines' texts are Korean; the targets' names
// are in `language`, since no table translates a name.
DisplayChangePlan setupPresetPlan(const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays,
                                  Language language = Language::korean);

// The mode switches that applying `preset` performs, in target order, each with the mode to
// return to when a later switch fails. There is exactly one per mode line of the plan that asks
// for confirmation: a target gets a switch only when it has a saved mode, exactly one connected
// display matches it, that display reports its current mode, offers the saved mode, and does not
// already show it.
std::vector<DisplaySetupPresetModeChange> setupPresetExecutableModeChanges(
    const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays);

} // namespace ulvo::ChangePlanBuilder
