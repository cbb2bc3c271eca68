#pragma once

#include <vector>

#include "Services/HUD/BrightnessHUDPresenting.h"

namespace ulvo::test {

// Records every feedback record it is asked to show, in order.
class FakeBrightnessHUDPresenter final : public BrightnessHUDPresenting {
public:
    void present(const BrightnessHotKeyFeedback& feedback) override { presented.push_back(feedback); }
    std::vector<BrightnessHotKeyFeedback> presented;
};

} // namespace ulvo::test
