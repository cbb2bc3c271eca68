/*
 * Runs interception requests one after another under a single lock, using each request's
 * generation to drop those that a newer one has already superseded.
 */
#include "Services/MediaKeys/MediaKeyReconciliationExecutor.h"

#include <utility>

namespace ulvo {

MediaKeyReconciliationExecutor::MediaKeyReconciliationExecutor(std::shared_ptr<MediaKeyIntercepting> interceptor)
    : interceptor_(std::move(interceptor)) {}

std::optional<MediaKeyInterceptionStatus> MediaKeyReconciliationExecutor::reconcile(std::uint64_t generation,
                                                                                    MediaKeyFeatures features) {
    // Held across the interceptor's call: that is what serialises the switching.
    std::lock_guard lock(lock_);
    // An equal generation still runs: with 5 remembered, 4 is dropped, while 5 and 6 go on.
    if (generation < latestGeneration_) return std::nullopt;
    latestGeneration_ = generation;
    if (!interceptor_) {
        return features.any() ? MediaKeyInterceptionStatus::unavailable : MediaKeyInterceptionStatus::disabled;
    }
    return interceptor_->reconcileFeatures(features);
}

// Takes the same lock, so it waits while a reconcile is running.
std::uint64_t MediaKeyReconciliationExecutor::latestGeneration() const {
    std::lock_guard lock(lock_);
    return latestGeneration_;
}

} // namespace ulvo
