#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ulvo {

namespace detail {
struct CancellationState;
}

// Keeps a cancellation handler registered; destroying it or calling remove()
// takes the handler back. After remove() returns the handler is neither
// running on another thread nor will it run later (when remove() is called
// from inside the handler itself it returns at once).
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    void remove();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t identifier)
        : state_(std::move(state)), identifier_(identifier) {}

    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t identifier_ = 0;
};

// A flag that turns from "running" to "cancelled" once, shared by all copies
// of the token. Safe to use from any thread.
class CancellationToken {
public:
    CancellationToken();

    // The first call runs every registered handler once, in the order of
    // registration, on the calling thread. Later calls do nothing.
    void cancel() const;
    bool isCancelled() const;

    // Registers `handler` to run when the token is cancelled; when it already
    // is, the handler runs at once on the calling thread and the returned
    // registration is empty.
    CancellationRegistration onCancel(std::function<void()> handler) const;

private:
    std::shared_ptr<detail::CancellationState> state_;
};

} // namespace ulvo
