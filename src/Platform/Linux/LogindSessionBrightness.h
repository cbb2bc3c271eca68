#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ulvo::platform {

// Sets a backlight through the login manager, the way desktops do without root: the method
// SetBrightness("backlight", NAME, VALUE) of the caller's session object
// (org.freedesktop.login1.Session on the system bus). The login manager allows it to the user of
// an active local session and writes /sys/class/backlight/NAME/brightness itself.
//
// The session is the one named by `sessionID` (XDG_SESSION_ID, looked up with the manager's
// GetSession), or, without one, the session of the calling process (the object path ".../auto").
// Every call opens a connection of its own and blocks until the answer or the bus's time-out; it
// is only used when the file cannot be written directly, which is rare. No Qt, thread-safe.
class LogindSessionBrightness {
public:
    // `busAddress`: the system bus to use (as DBUS_SYSTEM_BUS_ADDRESS spells it); nothing or empty:
    // the system's own bus.
    LogindSessionBrightness(std::optional<std::string> busAddress, std::optional<std::string> sessionID);

    // Nothing when the login manager set the brightness; otherwise why not, in the login manager's
    // own words when it refused, else the bus's (no bus, no such session).
    std::optional<std::string> setBrightness(const std::string& deviceName, std::uint32_t value) const;

    // How long one call may wait for the bus.
    static constexpr std::uint64_t busCallTimeoutMicroseconds = 5'000'000;

private:
    const std::optional<std::string> busAddress_;
    const std::optional<std::string> sessionID_;
};

} // namespace ulvo::platform
