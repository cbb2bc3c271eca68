/*
 * Forwards each non-empty feedback value to the presenter through one subscription made in the
 * constructor.
 */
#include "Services/HUD/BrightnessHUDCoordinator.h"

#include <utility>

namespace ulvo {

BrightnessHUDCoordinator::BrightnessHUDCoordinator(
    const Published<std::optional<BrightnessHotKeyFeedback>>& feedbackPublisher,
    std::shared_ptr<BrightnessHUDPresenting> presenter)
    : presenter_(std::move(presenter)) {
    // The callback holds its own pointer to the presenter and never uses `this`.
    feedbackSubscription_.emplace(
        feedbackPublisher.subscribe([presenter = presenter_](const std::optional<BrightnessHotKeyFeedback>& feedback) {
            if (feedback && presenter) {
                presenter->present(*feedback);
            }
        }));
}

} // namespace ulvo
