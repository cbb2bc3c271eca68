#pragma once

#include <memory>
#include <optional>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Foundation/Published.h"
#include "Services/HUD/BrightnessHUDPresenting.h"

namespace ulvo {

// Hands every brightness or volume key feedback that the display store publishes to the HUD.
// The application makes one for the whole run; it keeps no reference to the store, only its
// subscription. Main thread only.
class BrightnessHUDCoordinator {
public:
    // Subscribes to `feedbackPublisher` (the store's published feedback) and presents every
    // record, synchronously and in order; empty values, the initial one included, show nothing.
    BrightnessHUDCoordinator(const Published<std::optional<BrightnessHotKeyFeedback>>& feedbackPublisher,
                             std::shared_ptr<BrightnessHUDPresenting> presenter);
    BrightnessHUDCoordinator(const BrightnessHUDCoordinator&) = delete;
    BrightnessHUDCoordinator& operator=(const BrightnessHUDCoordinator&) = delete;

private:
    std::shared_ptr<BrightnessHUDPresenting> presenter_;
    std::optional<Subscription> feedbackSubscription_;
};

} // namespace ulvo
