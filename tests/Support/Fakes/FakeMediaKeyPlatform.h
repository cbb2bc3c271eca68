#pragma once

#include <mutex>
#include <vector>

#include "Platform/MediaKeyPlatform.h"

namespace ulvo::test {

// Media keys without a key thread: a test presses them itself and sees whether the installed
// handler took them. Reconciliation answers `statusWhenEnabled` when switched on (running unless
// the test scripts another answer) and records every request.
class FakeMediaKeyPlatform final : public platform::MediaKeyPlatform {
public:
    platform::MediaKeyTapStatus statusWhenEnabled = platform::MediaKeyTapStatus::running;

    void setPressHandler(PressHandler handler) override {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    bool requiresAsynchronousReconciliation() const override { return true; }
    platform::MediaKeyTapStatus reconcile(bool enabled) override {
        std::lock_guard lock(mutex_);
        reconcileRequests_.push_back(enabled);
        return enabled ? statusWhenEnabled : platform::MediaKeyTapStatus::off;
    }

    platform::MediaKeyTapStatus reconcileGroups(platform::MediaKeyGroups wanted) override {
        {
            std::lock_guard lock(mutex_);
            groupRequests_.push_back(wanted);
        }
        return reconcile(wanted.any());
    }

    // The groups of each reconcileGroups() request, in order.
    std::vector<platform::MediaKeyGroups> groupRequests() const {
        std::lock_guard lock(mutex_);
        return groupRequests_;
    }

    std::vector<bool> reconcileRequests() const {
        std::lock_guard lock(mutex_);
        return reconcileRequests_;
    }
    bool hasPressHandler() const {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(handler_);
    }

    // A key press as the key thread would offer it: true when the handler took it.
    bool press(platform::MediaKey key) {
        PressHandler handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        return handler && handler(key);
    }

private:
    mutable std::mutex mutex_;
    PressHandler handler_;
    std::vector<bool> reconcileRequests_;
    std::vector<platform::MediaKeyGroups> groupRequests_;
};

} // namespace ulvo::test
