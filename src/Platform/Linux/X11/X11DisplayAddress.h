#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo::platform {

// One place an X server may listen.
struct X11SocketAddress {
    enum class Kind {
        // A socket in the abstract namespace; `path` is its name without the
        // leading NUL byte.
        abstractSocket,
        // A socket file at `path`.
        socketFile,
        // TCP to `host` (a name or a numeric address) at `port`.
        tcp,
    };
    Kind kind = Kind::socketFile;
    std::string path;
    std::string host;
    std::uint16_t port = 0;

    bool operator==(const X11SocketAddress&) const = default;
};

// What a DISPLAY value names: the display and screen numbers, and the
// sockets to try, in the order the X client library tries them.
struct X11DisplayAddress {
    int displayNumber = 0;
    int screen = 0;
    std::vector<X11SocketAddress> candidates;

    bool operator==(const X11DisplayAddress&) const = default;
};

// Reads a DISPLAY value:
// - ":N" and ":N.S" (also "unix:N"): the local server, through the abstract
//   socket "/tmp/.X11-unix/XN", then the socket file of that name, then TCP
//   to localhost at 6000+N (":N" only);
// - "host:N", "[v6-address]:N", "tcp/host:N": TCP to the host at 6000+N;
// - "unix/:N": the local sockets only;
// - "/path/to/socket" and "/path/to/socket:N": that socket file.
// Nothing for anything else (an empty value, a missing or too large display
// number, DECnet's "host::N", an unknown protocol).
std::optional<X11DisplayAddress> parseX11DisplayName(std::string_view name);

} // namespace ulvo::platform
