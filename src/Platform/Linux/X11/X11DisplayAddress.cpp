/*
 * Turns a DISPLAY string into display and screen numbers and an ordered list of sockets to try,
 * without opening any of them. A leading slash selects the socket path form; otherwise the text is
 * split into protocol, host and number, and the first two decide between local sockets and TCP.
 * Malformed text gives an empty result.
 */
#include "Platform/Linux/X11/X11DisplayAddress.h"

#include <charconv>

namespace ulvo::platform {

namespace {
constexpr int firstTcpPort = 6000;
constexpr std::string_view localSocketFolder = "/tmp/.X11-unix/X";

// A run of decimal digits, nothing else; small enough for a TCP port.
std::optional<int> number(std::string_view text) {
    int value = 0;
    // from_chars would accept a minus sign, so the first character must be a digit. Five digits at
    // most keep the value within an int.
    if (text.empty() || text.size() > 5 || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "N" or "N.S" after the last colon.
bool readDisplayAndScreen(std::string_view text, X11DisplayAddress& address) {
    // Without a dot, substr(0, npos) takes the whole text and the screen keeps its default 0.
    // "1.2" gives display 1, screen 2; "1." is refused because the screen is empty.
    const auto dot = text.find('.');
    const auto display = number(text.substr(0, dot));
    // The port is 6000 plus the display, so 59535 is the last display that fits in 16 bits;
    // tcpAddress() relies on this check for its cast.
    if (!display || *display > 65535 - firstTcpPort) return false;
    address.displayNumber = *display;
    if (dot != std::string_view::npos) {
        const auto screen = number(text.substr(dot + 1));
        if (!screen) return false;
        address.screen = *screen;
    }
    return true;
}

X11SocketAddress tcpAddress(std::string host, int display) {
    return {X11SocketAddress::Kind::tcp, {}, std::move(host), static_cast<std::uint16_t>(firstTcpPort + display)};
}
} // namespace

std::optional<X11DisplayAddress> parseX11DisplayName(std::string_view name) {
    X11DisplayAddress address;
    if (name.starts_with('/')) {
        // A socket path, possibly followed by ":N[.S]".
        const auto colon = name.rfind(':');
        std::string_view path = name;
        // The tail is cut off only when it reads as a number: "/run/x:2" gives the path "/run/x"
        // and display 2, while "/run/a:b" stays whole as a path.
        if (colon != std::string_view::npos && readDisplayAndScreen(name.substr(colon + 1), address))
            path = name.substr(0, colon);
        address.candidates.push_back({X11SocketAddress::Kind::socketFile, std::string(path), {}, 0});
        return address;
    }

    std::string_view protocol;
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        protocol = name.substr(0, slash);
        name.remove_prefix(slash + 1);
    }
    // The last colon is the separator, because an IPv6 host has colons of its own: "[::1]:0"
    // splits into "[::1]" and "0", and the brackets are then removed.
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos || !readDisplayAndScreen(name.substr(colon + 1), address)) return std::nullopt;
    std::string_view host = name.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
        if (host.empty()) return std::nullopt;
    } else if (host.ends_with(':')) {
        return std::nullopt; // DECnet
    }

    const bool local = host.empty() || host == "unix";
    if (protocol == "unix" || (protocol.empty() && local)) {
        // An explicit unix protocol cannot go with a remote host, so "unix/host:0" is refused.
        if (!local) return std::nullopt;
        const std::string path = std::string(localSocketFolder) + std::to_string(address.displayNumber);
        address.candidates.push_back({X11SocketAddress::Kind::abstractSocket, path, {}, 0});
        address.candidates.push_back({X11SocketAddress::Kind::socketFile, path, {}, 0});
        if (protocol.empty() && host.empty())
            address.candidates.push_back(tcpAddress("localhost", address.displayNumber));
        return address;
    }
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return std::nullopt;
    address.candidates.push_back(tcpAddress(host.empty() ? "localhost" : std::string(host), address.displayNumber));
    return address;
}

} // namespace ulvo::platform
