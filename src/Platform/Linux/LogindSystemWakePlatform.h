#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Shared/PlatformEventSubscribers.h"
#include "Platform/SystemWakePlatform.h"

namespace ulvo::platform {

// The system's wakes as the login manager announces them: its PrepareForSleep(false) signal
// (org.freedesktop.login1.Manager on /org/freedesktop/login1) on the system bus, sent once the
// system has resumed. PrepareForSleep(true), sent before sleeping, is not a wake. Only signals
// from the bus name org.freedesktop.login1 count, so another client cannot fake a wake.
//
// The first subscription (or the first availability question) starts a watcher thread that
// connects to the bus, subscribes to the signal and checks that a login manager owns its name;
// every wake then reaches the subscriptions on that thread. Without libsystemd, a system bus or a
// login manager the watcher ends, the availability says why, and nothing is ever delivered: the
// rest of the program carries on without wakes. A bus connection that is lost later is said the
// same way. A watcher that ended is started again by the next subscription or availability
// question, so a login manager that comes later is heard from then on. The watcher ends with this object, which must not
// be destroyed from inside one of its callbacks.
class LogindSystemWakePlatform final : public SystemWakePlatform {
public:
    // `busAddress`: the system bus to use (a D-Bus address, as DBUS_SYSTEM_BUS_ADDRESS spells it);
    // nothing or empty: the system's own bus.
    explicit LogindSystemWakePlatform(std::optional<std::string> busAddress = std::nullopt);
    ~LogindSystemWakePlatform() override;
    LogindSystemWakePlatform(const LogindSystemWakePlatform&) = delete;
    LogindSystemWakePlatform& operator=(const LogindSystemWakePlatform&) = delete;

    // Starts the watcher when it does not run yet and waits (at most a few seconds, never for a
    // bus that does not answer) until it has either subscribed or failed.
    PlatformEventAvailability wakeAvailability() override;
    PlatformEventSubscription subscribeToWake(std::function<void()> onWake) override;

    // How long the watcher waits for the bus to answer one call before it gives up.
    static constexpr std::uint64_t busCallTimeoutMicroseconds = 5'000'000;

private:
    enum class WatchState { stopped, connecting, listening, failed };

    // Starts the watcher thread unless it is connecting or listening; the caller holds mutex_.
    void startWatcherLocked();
    void watch();
    // Watcher thread: the outcome of connecting, or why the connection ended.
    void settle(WatchState state, std::string reason = {});
    void deliverWake();

    const std::optional<std::string> busAddress_;

    std::mutex mutex_;
    std::condition_variable settled_;
    WatchState state_ = WatchState::stopped;
    std::string failure_;
    int stopFd_ = -1;
    std::thread thread_;
    // The number of the newest wake; a subscription starts after it.
    std::uint64_t wakeSequence_ = 0;

    PlatformEventSubscribers<> subscribers_;
};

} // namespace ulvo::platform
