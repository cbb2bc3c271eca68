#pragma once

#include <optional>
#include <string>

#include <QApplication>
#include <memory>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Services/DisplayStore/DeskArrangement.h"

namespace ulvo::test {

// The Modes views' widget tests: the component fixture's world, plus desk setups made from it.
class ModesViewFixture : public ComponentViewFixture {
protected:
    ModesViewFixture() = default;
    // The world with some of its platform stand-ins replaced before the store is made.
    explicit ModesViewFixture(const SimulatedViewStore::ServicesAdjustment& adjustServices)
        : ComponentViewFixture(adjustServices) {}

    MainWindowViewState windowState;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    std::unique_ptr<DisplayDetailForm> form;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        // The full read on a worker thread fills in the modes the desk setups save and switch.
        ASSERT_TRUE(queue().runUntil([this] {
            const auto& displays = state().displays.value();
            return displays.size() == 3 && !displays[1].modes.empty() && displays[1].currentMode.has_value();
        }));
    }

    void TearDown() override {
        form.reset();
        ComponentViewFixture::TearDown();
    }

    // The form of the first display showing the Modes page at `target`, `width` points wide.
    ModesPageView& showModesPage(MainWindowTarget target = MainWindowTarget::modesPresets, int width = 1000) {
        windowState.selectedTarget = target;
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations,
                                                   DisplayDetailForm::WindowHooks{}, firstDisplayID());
        form->resize(width, 900);
        form->show();
        settle();
        return *static_cast<ModesPageView*>(form->currentPage());
    }
    ModesPageView& modesPage() { return *static_cast<ModesPageView*>(form->currentPage()); }
    void settle() {
        queue().runUntilIdle();
        // Nested layouts settle one level per pass of posted layout requests.
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
        // Rows a render replaced go now, as they do once the interface's event loop has them back.
        ulvo::test::processDeferredDeletes();
    }

    // The visible displays saved as a desk setup by the store itself.
    DisplaySetupPreset savedDeskSetup(const std::string& name) {
        store().deskArrangement().saveSetupPreset(name);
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
                        DisplaySetupPresetMode{mode.id,         mode.modeNumber,  mode.width,      mode.height,
                                               mode.pixelWidth, mode.pixelHeight, mode.refreshRate};
                    return setup;
                }
            }
        }
        return std::nullopt;
    }
};

} // namespace ulvo::test
