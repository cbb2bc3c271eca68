#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Foundation/MainQueue.h"
#include "Services/HUD/BrightnessHUDPanel.h"
#include "Services/HUD/BrightnessHUDPresenting.h"
#include "Services/HUD/BrightnessHUDScreen.h"
#include "Services/HUD/BrightnessHUDViewModel.h"

namespace ulvo {

// Shows the HUD card near the bottom of the screen of the display a key acted on, updates it in
// place while keys keep coming and hides it once they stop: from the last key the card stays
// fully visible for 1.25 s, fades for 0.18 s and is ordered out 0.2 s after the fade. A new key
// at any point makes it opaque again and starts the timeline afresh. One panel and one view
// model are created on first use and kept for the controller's life. Main thread only.
class BrightnessHUDWindowController final : public BrightnessHUDPresenting {
public:
    // Builds the panel that hosts the card for a view model.
    using PanelFactory = std::function<std::shared_ptr<BrightnessHUDPanel>(std::shared_ptr<BrightnessHUDViewModel>)>;

    // `mainQueue` times the dismissal and must outlive the controller.
    BrightnessHUDWindowController(MainQueue& mainQueue, BrightnessHUDScreenEnvironment screenProvider,
                                  PanelFactory makePanel);
    ~BrightnessHUDWindowController() override;
    BrightnessHUDWindowController(const BrightnessHUDWindowController&) = delete;
    BrightnessHUDWindowController& operator=(const BrightnessHUDWindowController&) = delete;

    void present(const BrightnessHotKeyFeedback& feedback) override;

    // The screen for feedback about `displayID` (BrightnessHUDLayout::targetScreen with the
    // current screens and pointer).
    std::optional<BrightnessHUDScreen> targetScreen(const std::optional<DisplayID>& displayID) const;

    // The panel and view model once the first feedback has been presented.
    std::shared_ptr<BrightnessHUDPanel> panel() const;
    std::shared_ptr<BrightnessHUDViewModel> viewModel() const;
    // Whether a dismissal is pending (the card is up and will hide by itself).
    bool hasPendingDismissal() const;

private:
    struct DismissalTask;
    struct State;

    MainQueue& mainQueue_;
    BrightnessHUDScreenEnvironment screenProvider_;
    PanelFactory makePanel_;
    // Shared with the dismissal task only weakly, so the task never keeps the controller alive.
    std::shared_ptr<State> state_;
};

} // namespace ulvo
