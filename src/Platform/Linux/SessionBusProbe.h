#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace ulvo::platform {

// Whether the user's session bus answers a client, decided within a bound.
//
// The D-Bus client library that the interface's toolkit uses waits for the bus without a time-out
// while it connects (the authentication and the first call), so a bus that accepts a connection
// and never answers would hold the interface's start for ever, and a process with no bus at all
// has the library launch one (dbus-launch and a dbus-daemon that outlive the process). The
// interface asks this first and, where no bus answers, tells the library that there is none.
struct SessionBusProbeResult {
    enum class Outcome {
        // A bus answered the authentication and the first call.
        answered,
        // No address is given and no bus listens at the per-user socket.
        noBus,
        // Nothing listens at the address (no socket, or the connection is refused).
        notListening,
        // A connection was taken, but the bus did not answer within the bound.
        silent,
        // The address names only transports this probe does not speak (tcp, launchd, ...): the
        // client library is left to them.
        notProbed,
    };
    Outcome outcome = Outcome::noBus;
    // The address asked, as given.
    std::string address;
    // Why no bus answered, for the user; empty when it answered or was not probed.
    std::string message;
};

// The session bus address a D-Bus client of this process would use: DBUS_SESSION_BUS_ADDRESS,
// else the per-user bus at $XDG_RUNTIME_DIR/bus (an absolute folder); nothing when neither is
// given.
std::optional<std::string> sessionBusAddressOf(
    const std::function<std::optional<std::string>(const char*)>& environment);

// Connects to each Unix socket `address` names in turn (unix:path=, unix:abstract=; the
// alternatives separated by ';'), authenticates as this user (EXTERNAL), and sends the bus's
// Hello; the first one that answers it within `bound` (for the whole probe) is a bus that
// answers. Nothing is kept: the connection is closed at once.
SessionBusProbeResult probeSessionBus(const std::optional<std::string>& address, std::chrono::milliseconds bound);

// The value of DBUS_SESSION_BUS_ADDRESS that tells the D-Bus client library there is no bus:
// it fails at once, and the library neither waits nor launches one.
inline constexpr const char* noSessionBusAddress = "disabled:";

} // namespace ulvo::platform
