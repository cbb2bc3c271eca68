/*
 * Carries out a cancellation that happens once and runs the registered handlers. Copies of a token
 * share one state, which registrations hold only weakly. A single mutex guards that state but is
 * released while a handler runs. cancel() takes handlers out one by one and marks the running one,
 * so that remove() can tell a waiting handler from one it must wait for.
 */
#include "Foundation/CancellationToken.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace ulvo {

namespace detail {

struct CancellationState {
    std::mutex mutex;
    std::condition_variable handlerFinished;
    bool cancelled = false;
    // Starts at 1 because 0 marks an empty registration and, in `runningIdentifier`, that no
    // handler runs.
    std::uint64_t nextIdentifier = 1;
    // Identifiers only grow, so the first entry of this ordered map is the oldest registration.
    std::map<std::uint64_t, std::function<void()>> handlers;
    // The handler that cancel() runs at this moment, and on which thread.
    std::uint64_t runningIdentifier = 0;
    std::thread::id runningThread;
};

} // namespace detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), identifier_(other.identifier_) {
    other.identifier_ = 0;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Takes back the handler held so far, which may wait for it to finish, before its
        // identifier is overwritten.
        remove();
        state_ = std::move(other.state_);
        identifier_ = other.identifier_;
        other.identifier_ = 0;
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() {
    remove();
}

void CancellationRegistration::remove() {
    const auto state = state_.lock();
    state_.reset();
    const auto identifier = identifier_;
    identifier_ = 0;
    if (!state || identifier == 0) {
        return;
    }
    std::function<void()> handler;
    {
        std::unique_lock lock(state->mutex);
        const auto found = state->handlers.find(identifier);
        if (found != state->handlers.end()) {
            handler = std::move(found->second);
            state->handlers.erase(found);
        } else if (state->runningIdentifier == identifier && state->runningThread != std::this_thread::get_id()) {
            // The wait releases the mutex, which cancel() needs to clear the identifier. On the
            // handler's own thread this branch is skipped, as the wait would never end.
            state->handlerFinished.wait(lock, [&] { return state->runningIdentifier != identifier; });
        }
    }
    // `handler` is destroyed here, outside the lock: its captures may own
    // objects whose destructors use this token.
}

CancellationToken::CancellationToken() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationToken::cancel() const {
    // A handler may destroy the object that holds this token; the state lives
    // on through this copy.
    const auto state = state_;
    std::unique_lock lock(state->mutex);
    if (state->cancelled) {
        return;
    }
    state->cancelled = true;
    state->runningThread = std::this_thread::get_id();
    // Starts from the first entry each time, because handlers may be removed while the lock is
    // released. None are added, since `cancelled` is already set.
    while (!state->handlers.empty()) {
        auto first = state->handlers.begin();
        state->runningIdentifier = first->first;
        auto handler = std::move(first->second);
        state->handlers.erase(first);
        lock.unlock();
        handler();
        // Destroys the captures outside the lock and before the identifier is cleared, so a
        // waiting remove() returns only once they are gone.
        handler = nullptr;
        lock.lock();
        state->runningIdentifier = 0;
        state->handlerFinished.notify_all();
    }
    state->runningThread = std::thread::id();
}

bool CancellationToken::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> handler) const {
    {
        // Checking and adding under one lock means that a handler is either in the map before
        // cancel() sets the flag or sees the flag here.
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            const auto identifier = state_->nextIdentifier++;
            state_->handlers.emplace(identifier, std::move(handler));
            return CancellationRegistration(state_, identifier);
        }
    }
    // No member is touched after the handler: it may destroy this token.
    handler();
    return CancellationRegistration();
}

} // namespace ulvo
