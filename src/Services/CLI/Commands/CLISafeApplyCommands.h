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

// One applied display and the values to save for it (the chosen values, also when the screen
// was kept neutral because software colour correction is off).
struct SavedAdjustment {
    DisplaySnapshot display;
    ColorAdjustment adjustment;
    bool operator==(const SavedAdjustment&) const = default;
};

// The one change both commands make to the preferences: every applied display's adjustment is
// put under the storage key of the colour-adjustment keying decision (against
// `visibleDisplays` and the adjustments `preferences` holds before the change), the key the
// application reads, so look-alike and serial-less displays do not share or miss their values.
// Nothing else in the record is touched.
void saveAdjustments(Preferences& preferences, const std::vector<SavedAdjustment>& adjustments,
                     const std::vector<DisplaySnapshot>& visibleDisplays);

// Apply to `targets` (at least one; all of them active, `visibleDisplays` being every active
// display) with `preferences` loaded at the start of the command. Each display is written on
// its own and a failure does not stop the others. The save is reserved before the first table is
// written: when the preferences lock cannot be had within the one lock bound (for the whole
// command), nothing is written and the command ends with status 3, naming the lock file and its
// holder. The applied displays' values are saved through that reservation; when that saves
// nothing the command ends with status 3 and prints no result. Otherwise the result is printed and the status is 0 when every display took
// the change, 3 when any did not (also with `json`).
std::int32_t apply(const CLI& cli, const DisplayPreset& preset, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json);
std::int32_t apply(const CLI& cli, const DisplayScene& scene, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json);

} // namespace CLISafeApplyCommands
} // namespace ulvo
