#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace ulvo::platform {

// One installed callback that a thread of the platform calls. The call runs under the slot's
// lock, so replacing the callback waits for a call that runs now to end: whoever installed a
// callback may go as soon as it has replaced it (with nothing). A callback must never replace a
// callback of its own slot.
template <typename Signature>
class HandlerSlot;

template <typename Result, typename... Arguments>
class HandlerSlot<Result(Arguments...)> {
public:
    using Handler = std::function<Result(Arguments...)>;

    void set(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    // Calls the callback when one is installed; a value-initialised result (false) otherwise.
    Result call(Arguments... arguments) const {
        std::lock_guard lock(mutex_);
        if (!handler_) return Result();
        return handler_(std::forward<Arguments>(arguments)...);
    }

private:
    mutable std::mutex mutex_;
    Handler handler_;
};

} // namespace ulvo::platform
