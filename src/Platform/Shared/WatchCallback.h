#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace ulvo::platform {

// The callback a display backend's watch thread calls when the desktop's configuration changed.
// The callback is copied before each call and run without a lock held, so that it may stop the
// watch, start it again (replacing itself) or read the configuration. Thread-safe.
class WatchCallback {
public:
    void set(std::function<void()> changed) {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
    }

    // Calls the callback last set, when there is one.
    void call() const {
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            changed = changed_;
        }
        if (changed) changed();
    }

private:
    mutable std::mutex mutex_;
    std::function<void()> changed_;
};

} // namespace ulvo::platform
