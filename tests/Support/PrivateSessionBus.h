#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"

namespace ulvo::test {

// A session bus of the test's own: a dbus-daemon started in `folder` and stopped with this
// object, so that no test reaches the desktop's bus. Unlike an ordinary session bus it lets every
// user connect: the tests run as root and start the desktop's services as "nobody", and both
// must meet on it. `failure()` says why it could not start.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder);

    const std::optional<std::string>& failure() const { return failure_; }
    // Its D-Bus address, as DBUS_SESSION_BUS_ADDRESS spells it.
    const std::string& address() const { return address_; }

    // `gdbus call` on this bus, for reading back what a service says from outside Ulvo.
    CommandResult gdbusCall(const std::string& destination, const std::string& objectPath, const std::string& method,
                            const std::vector<std::string>& arguments = {}) const;
    // Waits (bounded) until `name` has an owner on this bus; false if it never gets one or
    // `stillStarting` says the owner gave up.
    bool waitForName(const std::string& name, const std::function<bool()>& stillStarting) const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<BackgroundProcess> daemon_;
    std::string address_;
    std::optional<std::string> failure_;
};

} // namespace ulvo::test
