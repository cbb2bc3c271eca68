/*
 * Provides shared test data for display modes and desk setups. Monitors are built first,
 * modesFixtureTarget then derives targets from them, and modesFixtureSetup collects the targets.
 * The monitor's current mode and the target's saved mode are chosen separately, which decides how
 * the two relate.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayModeSnapshot.h"

namespace ulvo::test {

// Two modes a monitor offers, and a desk setup built from them: enough to make a saved mode
// current, switchable or missing.
inline const DisplayModeSnapshot& modesFixtureWideMode() {
    // The static is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const auto mode = DisplayModeSnapshot::make(7, 2560, 1440, 2560, 1440, 60, false);
    return mode;
}
inline const DisplayModeSnapshot& modesFixtureFullHDMode() {
    static const auto mode = DisplayModeSnapshot::make(8, 1920, 1080, 1920, 1080, 60, false);
    return mode;
}

inline DisplaySetupPresetMode modesFixtureSavedMode(const DisplayModeSnapshot& mode) {
    // Values are passed by position, so their order must match what DisplaySetupPresetMode
    // expects.
    return {mode.id, mode.modeNumber, mode.width, mode.height, mode.pixelWidth, mode.pixelHeight, mode.refreshRate};
}

// An external monitor showing `current` and offering both fixture modes.
inline DisplaySnapshot modesFixtureMonitor(DisplayID id, std::uint32_t serial, const DisplayModeSnapshot& current) {
    auto display = externalDisplay(id, "Studio " + std::to_string(id), serial, {0, 0, 2560, 1440});
    display.currentMode = current;
    // The list is fixed, so a different mode passed as `current` would not be among the offered
    // ones.
    display.modes = {modesFixtureWideMode(), modesFixtureFullHDMode()};
    return display;
}

inline DisplaySetupPresetTarget modesFixtureTarget(const DisplaySnapshot& display,
                                                   std::optional<DisplaySetupPresetMode> mode) {
    DisplaySetupPresetTarget target;
    target.id = "target-" + std::to_string(display.id);
    // The identity is read at the time of the call, so finish changing the display first.
    target.displayIdentityRawValue = DisplayIdentity::of(display).rawValue;
    target.displayLabel = display.name;
    target.mode = std::move(mode);
    target.bounds = {0, 0, 2560, 1440};
    return target;
}

inline DisplaySetupPreset modesFixtureSetup(std::vector<DisplaySetupPresetTarget> targets, std::string name = "책상") {
    DisplaySetupPreset preset;
    // The ID stays the same whatever the name, so a test with two setups has to change one.
    preset.id = "desk";
    preset.name = std::move(name);
    preset.targets = std::move(targets);
    return preset;
}

} // namespace ulvo::test
