#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ulvo {

// A result that arrives once, later, possibly on another thread. The first
// resolve() wins and later ones are dropped, so whoever waits is answered
// exactly once. Copies share the same result. Thread-safe.
template <typename T>
class PendingResult {
public:
    using Handler = std::function<void(const T&)>;

    PendingResult() : state_(std::make_shared<State>()) {}

    // Sets the result and runs the waiting handlers, in the order they were
    // added, on the calling thread. Returns false, changing nothing, when a
    // result was already set.
    bool resolve(T value) const {
        // A waiter woken below may destroy this handle at once; the state
        // lives on through this copy.
        const auto state = state_;
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(state->mutex);
            if (state->value) {
                return false;
            }
            state->value.emplace(std::move(value));
            handlers.swap(state->handlers);
        }
        state->resolved.notify_all();
        // The value is never changed again, so it may be read without the lock.
        for (auto& handler : handlers) {
            handler(*state->value);
        }
        return true;
    }

    bool isResolved() const {
        std::lock_guard lock(state_->mutex);
        return state_->value.has_value();
    }

    std::optional<T> result() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // Runs `handler` once with the result: at once on the calling thread when
    // it is already there, otherwise on the thread that resolves it.
    void onResolved(Handler handler) const {
        const auto state = state_;
        {
            std::lock_guard lock(state->mutex);
            if (!state->value) {
                state->handlers.push_back(std::move(handler));
                return;
            }
        }
        handler(*state->value);
    }

    // Blocks the calling thread until the result is there. Never call it on
    // the thread that is to resolve it.
    T wait() const {
        std::unique_lock lock(state_->mutex);
        state_->resolved.wait(lock, [&] { return state_->value.has_value(); });
        return *state_->value;
    }

    // Like wait(), but gives up after `limit` of real time and returns
    // nothing: a safety net for code that must not hang when a result never
    // comes.
    template <typename Rep, typename Period>
    std::optional<T> waitFor(std::chrono::duration<Rep, Period> limit) const {
        std::unique_lock lock(state_->mutex);
        state_->resolved.wait_for(lock, limit, [&] { return state_->value.has_value(); });
        return state_->value;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable resolved;
        std::optional<T> value;
        std::vector<Handler> handlers;
    };

    std::shared_ptr<State> state_;
};

} // namespace ulvo
