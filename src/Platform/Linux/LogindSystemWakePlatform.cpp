/*
 * Turns the login manager's sleep signal into wake callbacks. The first availability question or
 * subscription starts a thread in watch(), which connects, subscribes, checks for the login
 * manager, reports the outcome through settle() and then alternates between processing the bus and
 * sleeping in poll. A wake goes from the signal handler through deliverWake(), which numbers it,
 * to the subscribers on that same thread. mutex_ guards what the thread shares with callers and is
 * released before subscribers are called. The destructor signals the stop descriptor and joins the
 * thread before closing it.
 */
#include "Platform/Linux/LogindSystemWakePlatform.h"

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

namespace {

constexpr const char* loginManagerBusName = "org.freedesktop.login1";
constexpr const char* prepareForSleepMatch = "type='signal',sender='org.freedesktop.login1',"
                                             "interface='org.freedesktop.login1.Manager',member='PrepareForSleep',"
                                             "path='/org/freedesktop/login1'";
constexpr const char* wakeReasonHead = "Waking from sleep is not noticed: ";
// How long an availability question waits for the watcher to connect: longer than one bus call.
constexpr auto wakeAvailabilityPatience = std::chrono::seconds(6);

// sd-bus returns errors as negative errno values while errno itself is positive, and strerror
// wants the positive number: -110 and 110 both give the text of error 110.
std::string sdBusErrorText(int negativeErrno) {
    return std::strerror(negativeErrno < 0 ? -negativeErrno : negativeErrno);
}

// What the signal's handler needs; lives on the watcher thread's stack while the bus does.
struct LogindWakeWatchContext {
    const SdBusLibrary* library = nullptr;
    std::function<void()> onWake;
};

int logindPrepareForSleepReceived(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* context = static_cast<LogindWakeWatchContext*>(userdata);
    // sd-bus stores a D-Bus boolean in an int, so a bool would be too small here. A message that
    // cannot be read is ignored rather than taken for a wake.
    int goingToSleep = 1;
    if (context->library->sd_bus_message_read(message, "b", &goingToSleep) < 0) return 0;
    // true before sleeping; false once the system has resumed, which is the wake.
    if (!goingToSleep) context->onWake();
    return 0;
}

} // namespace

LogindSystemWakePlatform::LogindSystemWakePlatform(std::optional<std::string> busAddress)
    : busAddress_(std::move(busAddress)) {}

LogindSystemWakePlatform::~LogindSystemWakePlatform() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        // The thread is taken out under the lock but joined after it is released: settle() and
        // deliverWake() lock mutex_ on that thread, so joining while holding it would deadlock.
        thread = std::move(thread_);
        if (stopFd_ >= 0) {
            const std::uint64_t one = 1;
            // The watcher polls this descriptor but does not read it, so it stays readable: a stop
            // written while the watcher is still connecting is noticed at its first poll.
            [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
        }
    }
    if (thread.joinable()) thread.join();
    if (stopFd_ >= 0) ::close(stopFd_);
}

void LogindSystemWakePlatform::startWatcherLocked() {
    if (state_ == WatchState::connecting || state_ == WatchState::listening) return;
    // A watcher that ended (it failed or lost the bus) has settled and touches nothing any more.
    if (thread_.joinable()) thread_.join();
    if (stopFd_ >= 0) ::close(stopFd_);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        // No thread exists that could settle this outcome, so it is set here. The caller holds
        // mutex_ and tests the state next, so nobody needs to be notified.
        state_ = WatchState::failed;
        failure_ = std::string(wakeReasonHead) + "no watcher can be started (" + sdBusErrorText(errno) + ")";
        return;
    }
    state_ = WatchState::connecting;
    failure_.clear();
    thread_ = std::thread([this] { watch(); });
}

void LogindSystemWakePlatform::settle(WatchState state, std::string reason) {
    {
        std::lock_guard lock(mutex_);
        state_ = state;
        failure_ = reason.empty() ? std::string() : wakeReasonHead + reason;
    }
    settled_.notify_all();
}

void LogindSystemWakePlatform::deliverWake() {
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(mutex_);
        // Numbered under the lock, delivered after it, so a callback may subscribe or ask for the
        // availability without blocking on mutex_.
        sequence = ++wakeSequence_;
    }
    subscribers_.deliver(sequence);
}

void LogindSystemWakePlatform::watch() {
    int stopFd = -1;
    {
        std::lock_guard lock(mutex_);
        stopFd = stopFd_;
    }
    std::string error;
    const auto library = SdBusLibrary::shared(&error);
    if (!library) {
        settle(WatchState::failed, error);
        return;
    }
    const auto& bus = *library;
    int result = 0;
    sd_bus* connection = bus.openSystemBus(busAddress_, busCallTimeoutMicroseconds, &result);
    if (!connection) {
        settle(WatchState::failed, "the system bus cannot be reached (" + sdBusErrorText(result) + ")");
        return;
    }

    LogindWakeWatchContext context{&bus, [this] { deliverWake(); }};
    sd_bus_slot* slot = nullptr;
    // Subscribed before the login manager is looked for, so that no wake falls in between.
    result = bus.sd_bus_add_match(connection, &slot, prepareForSleepMatch, logindPrepareForSleepReceived, &context);
    std::string failure;
    if (result < 0) {
        failure = "the system bus refused to pass on the login manager's sleep signal (" + sdBusErrorText(result) + ")";
    } else {
        sd_bus_error callError{}; // SD_BUS_ERROR_NULL, without its C compound literal
        sd_bus_message* reply = nullptr;
        // The query succeeds with false when nobody owns the name, which tells a missing login
        // manager apart from a bus that does not answer.
        int hasOwner = 0;
        result =
            bus.sd_bus_call_method(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", &callError, &reply, "s", loginManagerBusName);
        if (result >= 0) result = bus.sd_bus_message_read(reply, "b", &hasOwner);
        if (reply) bus.sd_bus_message_unref(reply);
        bus.sd_bus_error_free(&callError);
        if (result < 0) {
            failure = "the system bus does not answer (" + sdBusErrorText(result) + ")";
        } else if (!hasOwner) {
            failure = std::string("no login manager (") + loginManagerBusName + ") runs on the system bus";
        }
    }
    if (!failure.empty()) {
        if (slot) bus.sd_bus_slot_unref(slot);
        bus.sd_bus_flush_close_unref(connection);
        settle(WatchState::failed, failure);
        return;
    }
    settle(WatchState::listening);

    std::string lost;
    for (;;) {
        // Everything that waits is handled before sleeping again.
        do {
            result = bus.sd_bus_process(connection, nullptr);
        } while (result > 0);
        if (result < 0) {
            lost = "the connection to the system bus was lost (" + sdBusErrorText(result) + ")";
            break;
        }
        // Descriptor, events and deadline are asked for in each round, because processing can
        // change what the connection waits for.
        const int busFd = bus.sd_bus_get_fd(connection);
        const int events = bus.sd_bus_get_events(connection);
        std::uint64_t deadline = UINT64_MAX;
        if (busFd < 0 || events < 0 || bus.sd_bus_get_timeout(connection, &deadline) < 0) {
            lost = "the connection to the system bus failed";
            break;
        }
        pollfd descriptors[2] = {{busFd, static_cast<short>(events), 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, sdBusPollTimeout(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            lost = "the connection to the system bus cannot be watched (" + sdBusErrorText(errno) + ")";
            break;
        }
        // A stop leaves `lost` empty, so the thread ends without settling a failure.
        if (descriptors[1].revents != 0) break;
    }
    bus.sd_bus_slot_unref(slot);
    bus.sd_bus_flush_close_unref(connection);
    if (!lost.empty()) settle(WatchState::failed, lost);
}

PlatformEventAvailability LogindSystemWakePlatform::wakeAvailability() {
    std::unique_lock lock(mutex_);
    startWatcherLocked();
    // The wait releases mutex_, which the watcher needs to settle. When the patience runs out the
    // state is still connecting, and the answer below says so while the watcher carries on.
    settled_.wait_for(lock, wakeAvailabilityPatience, [this] { return state_ != WatchState::connecting; });
    switch (state_) {
    case WatchState::listening: return {};
    case WatchState::failed: return {false, failure_};
    case WatchState::stopped:
    case WatchState::connecting: break;
    }
    return {false, std::string(wakeReasonHead) + "the system bus has not answered yet"};
}

PlatformEventSubscription LogindSystemWakePlatform::subscribeToWake(std::function<void()> onWake) {
    if (!onWake) return {};
    std::uint64_t after = 0;
    {
        std::lock_guard lock(mutex_);
        startWatcherLocked();
        // Under this lock a fresh watcher can at most be connecting, so failed here means that it
        // could not be started. A subscription made while connecting is kept and hears wakes once
        // the watcher listens.
        if (state_ == WatchState::failed) return {};
        after = wakeSequence_;
    }
    return subscribers_.add(std::move(onWake), after);
}

} // namespace ulvo::platform
