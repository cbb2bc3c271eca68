#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Support/BackgroundProcess.h"

namespace ulvo::test {

// A system bus of the test's own: a dbus-daemon started in `folder` and stopped with this object,
// so that no test reaches the machine's bus. `failure()` says why it could not start.
class PrivateSystemBus {
public:
    explicit PrivateSystemBus(const std::filesystem::path& folder);

    const std::optional<std::string>& failure() const { return failure_; }
    // Its D-Bus address, as DBUS_SYSTEM_BUS_ADDRESS spells it.
    const std::string& address() const { return address_; }

    // A stand-in login manager on this bus (python3-dbus), owning org.freedesktop.login1, or with
    // `impostor` a program that sends the same signal without owning the name. It is ready when
    // returned; a process that could not start has `failure()` set.
    class LoginManager {
    public:
        // PrepareForSleep(false): the system has resumed. Returns once the signal has left.
        bool emitResume();
        // PrepareForSleep(true): the system is about to sleep.
        bool emitGoingToSleep();
        const std::optional<std::string>& failure() const { return failure_; }

    private:
        friend class PrivateSystemBus;
        bool emit(int signalNumber);
        std::unique_ptr<BackgroundProcess> process_;
        std::filesystem::path output_;
        std::optional<std::string> failure_;
    };
    std::unique_ptr<LoginManager> startLoginManager(bool impostor = false);

private:
    std::filesystem::path folder_;
    std::unique_ptr<BackgroundProcess> daemon_;
    std::string address_;
    std::optional<std::string> failure_;
    int managers_ = 0;
};

} // namespace ulvo::test
