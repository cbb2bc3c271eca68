#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo::platform {

struct X11ProbeResult {
    enum class Outcome {
        // A server answered the start of the connection handshake.
        answered,
        // The value is not a display name (see parseX11DisplayName).
        unreadableName,
        // Nothing accepts a connection at any of the name's sockets.
        notListening,
        // A connection was accepted but the server did not answer within
        // the bound, or closed it without an answer.
        silent,
    };
    Outcome outcome = Outcome::notListening;
    // Why the server is not reachable, for the user; empty when it answered.
    std::string message;
};

// Whether an X server answers at `displayName` (a DISPLAY value), decided
// within `bound` for the whole probe: connects to the sockets the name stands
// for, in the client library's order, and sends the opening of the X11
// connection handshake (without authorisation: any reply, refusal included,
// shows a live server). Xlib's own connect has no time-out, so this is asked
// before every XOpenDisplay. Host names are resolved without a bound;
// numeric addresses need no resolver.
X11ProbeResult probeX11Server(std::string_view displayName, std::chrono::milliseconds bound);

// A socket connected to an X server within a deadline, with what its connection setup needs.
struct X11ServerSocket {
    // answered: `fd` is connected; otherwise `message` says why not, in probeX11Server's words.
    X11ProbeResult::Outcome outcome = X11ProbeResult::Outcome::notListening;
    std::string message;
    // Non-blocking and close-on-exec; the caller's to close.
    int fd = -1;
    // The cookie the authority file (x11AuthorityFile) holds for the server at the other end:
    // `authorisationName` empty when there is none.
    std::string authorisationName;
    std::vector<std::uint8_t> authorisationData;
    // The display and screen numbers of the name.
    int displayNumber = 0;
    int screen = 0;
};

// Connects to `displayName` as probeX11Server does (same sockets, same order, same messages for
// a name that is not one, nothing listening, or a connect that outlives `bound`), without
// sending anything.
X11ServerSocket connectX11Socket(std::string_view displayName, std::chrono::milliseconds bound);

// A bound as messages write it: "1 s", "150 ms".
std::string x11BoundText(std::chrono::milliseconds bound);

} // namespace ulvo::platform
