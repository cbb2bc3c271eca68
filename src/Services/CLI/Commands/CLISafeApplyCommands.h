#pragma once

#include <cstdint>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"
#include "Services/CLI/CLI.h"

namespace ulvo {

// "apply-safe-preset" and "apply-safe-scene" (CLI::handleApplySafePreset and
// handleApplySafeScene): load a saved preset's or scene's software colour into the gamma tables
// of displays the user names explicitly, and save the values so that the application shows
// the same colours. Nothing else: no monitor write, no built-in brightness, mode or input
// change, and the hardware actions recorded in a scene are only counted.
namespace CLISafeApplyCommands {

// Apply to `targets` (at least one; all of them active, `visibleDisplays` being every active
// display) with `preferences` loaded at the start of the command. Each display is written on
// its own and a failure does not stop the others. The writes go through the desired-state
// applier's safe apply: its locks (the apply lock, the preferences reservation) are taken before
// the first table is written, an interrupted command's displays are repaired first, and what is
// about to be written is recorded, so that a kill at any step is repaired or reported by the next
// command. A lock that cannot be had within the one lock bound (for the whole command) writes
// nothing and ends with status 3, naming the lock file and its holder. When the values cannot be
// saved the written displays are set back and the command ends with status 3 and prints no
// result. Otherwise the result is printed and the status is 0 when every display took the change,
// 3 when any did not (also with `json`).
std::int32_t apply(const CLI& cli, const DisplayPreset& preset, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json);
std::int32_t apply(const CLI& cli, const DisplayScene& scene, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json);

} // namespace CLISafeApplyCommands
} // namespace ulvo
