#pragma once

#include <utility>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Foundation/Published.h"

namespace ulvo {

// What the HUD card shows. Key repeats update the one model in place; the card animates the
// change (ease-out, 0.14 s) instead of being rebuilt. Main thread only.
class BrightnessHUDViewModel {
public:
    static constexpr double updateAnimationDuration = 0.14;

    explicit BrightnessHUDViewModel(BrightnessHotKeyFeedback initial) : feedback(std::move(initial)) {}
    BrightnessHUDViewModel(const BrightnessHUDViewModel&) = delete;
    BrightnessHUDViewModel& operator=(const BrightnessHUDViewModel&) = delete;

    // The record shown; the card observes it.
    Published<BrightnessHotKeyFeedback> feedback;

    void update(const BrightnessHotKeyFeedback& newFeedback) { feedback = newFeedback; }
};

} // namespace ulvo
