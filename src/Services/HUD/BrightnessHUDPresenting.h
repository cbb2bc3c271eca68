#pragma once

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"

namespace ulvo {

// Shows what a brightness or volume key did. Called on the main thread.
class BrightnessHUDPresenting {
public:
    virtual ~BrightnessHUDPresenting() = default;

    virtual void present(const BrightnessHotKeyFeedback& feedback) = 0;
};

} // namespace ulvo
