#pragma once

#include <mutex>
#include <vector>

#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo::test {

// An interceptor without a key thread: a test presses keys itself (on any thread it likes) and
// sees whether the installed handler took them. Reconciliation answers `statusWhenEnabled` when
// asked to intercept (ready unless the test scripts another answer) and records every request
// (whether enabled, and the features asked for when asked by feature).
class FakeMediaKeyInterceptor final : public MediaKeyInterceptorHandlers {
public:
    bool requiresAsynchronousReconciliation() const override { return true; }

    MediaKeyInterceptionStatus reconcile(bool enabled) override {
        std::lock_guard lock(mutex_);
        reconcileRequests_.push_back(enabled);
        intercepting_ = enabled && statusWhenEnabled_ == MediaKeyInterceptionStatus::ready;
        return enabled ? statusWhenEnabled_ : MediaKeyInterceptionStatus::disabled;
    }

    MediaKeyInterceptionStatus reconcileFeatures(MediaKeyFeatures features) override {
        {
            std::lock_guard lock(mutex_);
            featureRequests_.push_back(features);
        }
        return reconcile(features.any());
    }

    void setStatusWhenEnabled(MediaKeyInterceptionStatus status) {
        std::lock_guard lock(mutex_);
        statusWhenEnabled_ = status;
    }

    std::vector<bool> reconcileRequests() const {
        std::lock_guard lock(mutex_);
        return reconcileRequests_;
    }

    // The features of each reconcileFeatures() request, in order.
    std::vector<MediaKeyFeatures> featureRequests() const {
        std::lock_guard lock(mutex_);
        return featureRequests_;
    }

    bool isIntercepting() const {
        std::lock_guard lock(mutex_);
        return intercepting_;
    }

    // A key press as the key thread would deliver it: true when the handler took it. A press while
    // interception is off reaches no handler, as with a real interceptor.
    bool press(BrightnessHotKeyDirection direction) { return isIntercepting() && offerBrightnessPress(direction); }
    bool press(VolumeMediaKeyAction action) { return isIntercepting() && offerVolumePress(action); }

private:
    mutable std::mutex mutex_;
    MediaKeyInterceptionStatus statusWhenEnabled_ = MediaKeyInterceptionStatus::ready;
    std::vector<bool> reconcileRequests_;
    std::vector<MediaKeyFeatures> featureRequests_;
    bool intercepting_ = false;
};

} // namespace ulvo::test
