#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DeskSetups/DisplaySetupPresetApplyFailure.h"
#include "Models/DeskSetups/DisplaySetupPresetModeChange.h"
#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// What applying a desk setup did to the displays' modes. Never stored.
struct DisplaySetupPresetApplyResult {
    // The switches that were made and are still in effect, in the order they were made.
    std::vector<DisplaySetupPresetModeChange> appliedChanges;
    // At most one: the switch that stopped the apply.
    std::vector<DisplaySetupPresetApplyFailure> failures;
    // The switches that were made and then undone, in the order they were undone (last made first).
    std::vector<DisplaySetupPresetModeChange> rolledBackChanges;
    // One per switch whose undo failed; such a switch also stays in `appliedChanges`.
    std::vector<DisplaySetupPresetApplyFailure> rollbackFailures;

    bool operator==(const DisplaySetupPresetApplyResult&) const = default;
};

// Switches one display to one of its modes: the failure text, or nothing when it switched.
using DisplaySetupPresetModeSwitch =
    std::function<std::optional<std::string>(const DisplayModeSnapshot& mode, DisplayID displayID)>;

// Makes `changes` one after another with `switchMode`. The first switch that fails stops the pass:
// the changes after it are not tried, and every switch made before it is undone, last made first,
// back to its rollback mode, so that a desk is never left half in the new setup. An undo that fails
// is recorded and the walk goes on; the displays it could not restore stay listed as applied.
DisplaySetupPresetApplyResult applyingDisplaySetupPresetModeChanges(
    const std::vector<DisplaySetupPresetModeChange>& changes, const DisplaySetupPresetModeSwitch& switchMode);

// The status line of applying a desk setup.
namespace DisplaySetupPresetApplyStatus {

// The setup asks for no switch that can be made here: the review sheet was only a comparison.
inline constexpr const char* nothingToApply = "적용할 해상도/주사율 변경이 없습니다. 비교 정보만 확인했습니다.";

// The text after an apply that tried at least one switch: the applied count when nothing failed;
// after a failure, how many displays were left unrestored, or whether every earlier switch was
// undone. `setupName` goes in as it is.
std::string text(const DisplaySetupPresetApplyResult& result, const std::string& setupName, Language language);

} // namespace DisplaySetupPresetApplyStatus

} // namespace ulvo
