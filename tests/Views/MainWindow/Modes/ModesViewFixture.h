#pragma once

#include <optional>
#include <string>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Views/Components/ComponentViewFixture.h"

namespace ulvo::test {

// The Modes views' widget tests: the component fixture's world, plus desk setups made from it.
class ModesViewFixture : public ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        // The full read on a worker thread fills in the modes the desk setups save and switch.
        ASSERT_TRUE(queue().runUntil([this] {
            const auto& displays = state().displays.value();
            return displays.size() == 3 && !displays[1].modes.empty() && displays[1].currentMode.has_value();
        }));
    }

    // The visible displays saved as a desk setup by the store itself.
    DisplaySetupPreset savedDeskSetup(const std::string& name) {
        store().saveSetupPreset(name);
        queue().runUntilIdle();
        const auto& saved = state().customSetupPresets.value();
        return saved.empty() ? DisplaySetupPreset{} : saved.back();
    }

    // `setup` with its first target that has another mode on offer switched to that mode, so that
    // applying it makes exactly one real switch; nothing when no display offers a second mode.
    std::optional<DisplaySetupPreset> withOneModeSwitch(DisplaySetupPreset setup) {
        for (auto& target : setup.targets) {
            for (const auto& display : state().displays.value()) {
                if (!target.mode || !display.currentMode) continue;
                if (DisplayIdentity::of(display).rawValue != target.displayIdentityRawValue) continue;
                for (const auto& mode : display.modes) {
                    if (mode.id == display.currentMode->id) continue;
                    target.mode =
                        DisplaySetupPresetMode{mode.id,         mode.ioDisplayModeID, mode.width,      mode.height,
                                               mode.pixelWidth, mode.pixelHeight,     mode.refreshRate};
                    return setup;
                }
            }
        }
        return std::nullopt;
    }
};

} // namespace ulvo::test
