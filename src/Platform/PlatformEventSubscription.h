#pragma once

#include <functional>
#include <string>
#include <utility>

namespace ulvo::platform {

// Three events that the desktop announces and the program reacts to, each behind its own small
// interface: SystemWakePlatform (the system woke from sleep), ApplicationActivationPlatform (the
// application became the active one) and DisplayProfileChangePlatform (a display's colour profile
// changed). Three interfaces rather than one event source, because each comes from a different
// place on a real desktop (the login manager's sleep signal on the system bus, the interface
// toolkit's application state, a watch on the profile folder), so a backend implements each one
// where it can and says plainly which ones it cannot; one class may still implement several, as
// the simulated world does. SettingsChangePlatform (the stored settings changed, by any process)
// is no event of the desktop's but keeps the same contract. They share this contract:
//
// - Delivery: a callback runs on a thread of the platform's own (a watcher thread) or, where an
//   implementation offers a check to poll, on the thread that polls; never on the main thread by
//   itself. A listener that touches state the interface sees posts to the MainQueue. The
//   callbacks of one platform object run one at a time, each event in the order it happened,
//   and never while the platform holds a lock of its own, so a callback may subscribe, cancel
//   or poll again. A callback must not wait for another thread that delivers or cancels.
// - Each event reaches each subscription at most once (never twice, also when a poll and the
//   watcher see the same change), and only events that happened after the subscription was
//   made.
// - Stopping: drop the subscription (below).
// - Never: no call blocks on the event source (subscribing returns at once; watching starts in
//   the background), nothing throws, and nothing is delivered after cancel() has returned.
// - An implementation that cannot see an event says so through its availability (with the
//   reason); its subscriptions receive nothing. It never claims to be available while it
//   delivers nothing.

// One listener's hold on a platform event (the system's wake, the application becoming active, a
// change of a display's colour profile: SystemWakePlatform.h, ApplicationActivationPlatform.h,
// DisplayProfileChangePlatform.h). Delivery lasts exactly as long as the subscription: destroying
// it (or cancel()) stops delivery. When cancel() returns, the listener's callback is not running
// on any other thread and is never called again; a call already under way on another thread is
// waited for. Cancelling from inside the listener's own callback (or from inside another
// callback of the same platform) is safe: it does not wait for itself, and the callback that is
// running finishes normally. The subscription may outlive the platform that made it.
//
// Move-only. A default-constructed subscription holds nothing. Not thread-safe itself: one owner
// moves, cancels or destroys it.
class PlatformEventSubscription {
public:
    PlatformEventSubscription() = default;
    // `cancel` stops delivery as described above; it runs once, at cancel() or destruction.
    explicit PlatformEventSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~PlatformEventSubscription() { cancel(); }

    PlatformEventSubscription(PlatformEventSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
        other.cancel_ = nullptr;
    }
    PlatformEventSubscription& operator=(PlatformEventSubscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    PlatformEventSubscription(const PlatformEventSubscription&) = delete;
    PlatformEventSubscription& operator=(const PlatformEventSubscription&) = delete;

    // Stops delivery now; nothing when already stopped.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    // True until cancelled, destroyed or moved from.
    bool isActive() const { return cancel_ != nullptr; }

private:
    std::function<void()> cancel_;
};

// Whether a platform reports an event at all.
struct PlatformEventAvailability {
    bool available = true;
    // When not available: why, in words a status line or a diagnostic report can show.
    std::string reason;
    bool operator==(const PlatformEventAvailability&) const = default;
};

} // namespace ulvo::platform
