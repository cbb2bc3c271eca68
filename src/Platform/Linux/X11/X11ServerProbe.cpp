/*
 * Finds the X server behind a display name by trying its candidate sockets in order, with the
 * socket waits sharing one deadline. A refused candidate leads to the next one; a connection or a
 * timeout ends the search. probeX11Server then sends the opening of a connection setup, judges the
 * reply and closes the socket. connectX11Socket sends nothing: it keeps the first connected socket
 * open, looks up the authorisation entry for its peer and hands both to the caller.
 */
#include "Platform/Linux/X11/X11ServerProbe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "Platform/Linux/X11/X11Authority.h"
#include "Platform/Linux/X11/X11DisplayAddress.h"

namespace ulvo::platform {

namespace {
using ProbeClock = std::chrono::steady_clock;

// Owns one descriptor and closes it on every way out of the scope, unless release() has given it
// up by leaving -1 behind.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// With 0.3 ms left this gives 1. A deadline already past gives 0, so poll returns at once; a
// negative number would make it wait without end.
int millisecondsLeft(ProbeClock::time_point deadline) {
    // Rounded up: a wait never ends before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ProbeClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` until the deadline; false when it passed first.
bool waitFor(int fd, short events, ProbeClock::time_point deadline) {
    // A signal may interrupt poll. Each new round works out the remaining time afresh, so
    // interruptions do not lengthen the wait.
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
        // Errors and hang-ups also count as ready, so true means that the next call will not
        // block, not that it will succeed.
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true; // the next call reports the error
    }
}

// `refused` stands for every failure except running out of time, and is the one step after which
// the callers try the next candidate.
enum class Step { connected, refused, timedOut };

Step connectWithin(int fd, const sockaddr* address, socklen_t length, ProbeClock::time_point deadline) {
    if (::connect(fd, address, length) == 0) return Step::connected;
    // A non-blocking connect normally reports EINPROGRESS, and one interrupted by a signal carries
    // on in the background. Both are waited for below; any other error is final.
    if (errno != EINPROGRESS && errno != EINTR) return Step::refused;
    if (!waitFor(fd, POLLOUT, deadline)) return Step::timedOut;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket becomes writable when the attempt ends, whether it worked or not. SO_ERROR tells
    // the two apart.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return Step::refused;
    return Step::connected;
}

// The opening of a connection setup: little-endian, protocol 11.0, no
// authorisation. The server answers with at least an 8-byte header whose
// first byte is 0 (failed), 1 (success) or 2 (authenticate).
bool serverAnswers(int fd, ProbeClock::time_point deadline, bool& timedOut) {
    constexpr std::array<unsigned char, 12> setup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL turns a peer that has already closed into an error return instead of a SIGPIPE,
    // which by default would end the process.
    if (::send(fd, setup.data(), setup.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(setup.size())) return false;
    std::array<unsigned char, 8> header{};
    std::size_t received = 0;
    // A stream may deliver the header in pieces: after 3 bytes the next round asks for the other
    // 5, still under the same deadline.
    while (received < header.size()) {
        if (!waitFor(fd, POLLIN, deadline)) {
            timedOut = true;
            return false;
        }
        // A count of 0 means the peer closed. EINTR and EAGAIN only send the loop back to waiting.
        const ssize_t count = ::recv(fd, header.data() + received, header.size() - received, MSG_DONTWAIT);
        if (count > 0) {
            received += static_cast<std::size_t>(count);
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            return false;
        }
    }
    // A refusal counts as an answer too: the setup carries no authorisation, and a server that
    // demands one still shows that it is there.
    return header[0] <= 2;
}

// `timedOut` concerns only the wait for the reply; a connect that ran out of time shows in `step`.
// `kept` is a descriptor only when the connect succeeded and keeping was asked for, and the
// receiver must then close it.
struct Attempt {
    Step step = Step::refused;
    bool answered = false;
    bool timedOut = false;
    // The connected socket, when the attempt was asked to keep it.
    int kept = -1;
};

// Connects; then, unless `keep`, asks whether an X server answers and closes the socket again.
Attempt attempt(int domain, const sockaddr* address, socklen_t length, ProbeClock::time_point deadline,
                bool keep = false) {
    // Non-blocking, so that the deadline and not the system's own connect timeout limits the wait.
    // A kept socket is handed on in this mode.
    Socket socket(::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return {};
    Attempt result;
    result.step = connectWithin(socket.fd(), address, length, deadline);
    if (result.step == Step::connected && keep)
        result.kept = socket.release();
    else if (result.step == Step::connected)
        result.answered = serverAnswers(socket.fd(), deadline, result.timedOut);
    return result;
}

Attempt attemptLocal(const X11SocketAddress& candidate, ProbeClock::time_point deadline, bool keep = false) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool abstract = candidate.kind == X11SocketAddress::Kind::abstractSocket;
    // An abstract name starts with a zero byte, while a file path ends with one. For the 17
    // characters of /tmp/.X11-unix/X0 the length is 2 + 17 + 1 = 20 either way, but an abstract
    // name is shifted by one. Every byte of an abstract name counts, so the length must be exact.
    const std::size_t offset = abstract ? 1 : 0;
    // The comparison keeps room for the closing zero of a file path. A name that does not fit
    // counts as refused.
    if (candidate.path.size() + offset >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path + offset, candidate.path.data(), candidate.path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + candidate.path.size() + (abstract ? 0 : 1));
    return attempt(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline, keep);
}

Attempt attemptTcp(const X11SocketAddress& candidate, ProbeClock::time_point deadline, bool keep = false) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A host that cannot be resolved counts as refused, so the search moves on.
    if (::getaddrinfo(candidate.host.c_str(), std::to_string(candidate.port).c_str(), &hints, &found) != 0) return {};
    Attempt result;
    // One host may have several addresses. The loop stops at the first that connects, so a kept
    // descriptor is never overwritten.
    for (const addrinfo* entry = found; entry && result.step != Step::connected; entry = entry->ai_next) {
        result = attempt(entry->ai_family, entry->ai_addr, entry->ai_addrlen, deadline, keep);
        // The deadline is shared, so no time is left for further addresses.
        if (result.step == Step::timedOut) break;
    }
    ::freeaddrinfo(found);
    return result;
}
// How the authority file names the server at the other end of `fd`: the host's own name for a
// local socket or the loopback address, else the peer's address bytes.
std::pair<X11AuthorityFamily, std::string> x11AuthorityAddressOf(int fd, X11SocketAddress::Kind kind) {
    const auto hostName = [] {
        char name[256] = {};
        // The last byte is held back and stays zero, since a truncated name need not be
        // terminated.
        if (::gethostname(name, sizeof name - 1) != 0) return std::string();
        return std::string(name);
    };
    if (kind != X11SocketAddress::Kind::tcp) return {X11AuthorityFamily::local, hostName()};
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return {X11AuthorityFamily::local, hostName()};
    if (peer.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        const auto* bytes = reinterpret_cast<const char*>(&v4.s_addr);
        // The address is in network order, so byte 0 is its first number; 127 there marks the
        // whole loopback range.
        if (static_cast<unsigned char>(bytes[0]) == 127) return {X11AuthorityFamily::local, hostName()};
        return {X11AuthorityFamily::internet, std::string(bytes, 4)};
    }
    if (peer.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return {X11AuthorityFamily::local, hostName()};
        const auto* bytes = reinterpret_cast<const char*>(v6.s6_addr);
        // A mapped address carries an IPv4 address in bytes 12 to 15, so it is named as if the
        // peer had been reached over IPv4.
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            if (static_cast<unsigned char>(bytes[12]) == 127) return {X11AuthorityFamily::local, hostName()};
            return {X11AuthorityFamily::internet, std::string(bytes + 12, 4)};
        }
        return {X11AuthorityFamily::internet6, std::string(bytes, 16)};
    }
    return {X11AuthorityFamily::local, hostName()};
}

std::string quotedDisplayName(std::string_view displayName) {
    return "\"" + std::string(displayName) + "\"";
}
} // namespace

X11ServerSocket connectX11Socket(std::string_view displayName, std::chrono::milliseconds bound) {
    X11ServerSocket result;
    const std::string quoted = quotedDisplayName(displayName);
    const auto address = parseX11DisplayName(displayName);
    if (!address) {
        result.outcome = X11ProbeResult::Outcome::unreadableName;
        result.message = "DISPLAY " + quoted + " is not an X11 display name";
        return result;
    }
    result.displayNumber = address->displayNumber;
    result.screen = address->screen;
    // Set once for all candidates: with a bound of 1 s, a candidate refused after 300 ms leaves
    // 700 ms for the rest.
    const auto deadline = ProbeClock::now() + bound;
    for (const auto& candidate : address->candidates) {
        const auto connected = candidate.kind == X11SocketAddress::Kind::tcp ? attemptTcp(candidate, deadline, true)
                                                                             : attemptLocal(candidate, deadline, true);
        // Like the client library, the first socket that accepts is the one.
        if (connected.step == Step::refused) continue;
        if (connected.step == Step::timedOut) {
            result.outcome = X11ProbeResult::Outcome::silent;
            result.message = "the X server at DISPLAY " + quoted + " did not answer within " + x11BoundText(bound);
            return result;
        }
        const auto [family, authorityName] = x11AuthorityAddressOf(connected.kept, candidate.kind);
        const auto file = x11AuthorityFile();
        // Finding no entry is not an error: the socket is still returned, with the authorisation
        // fields left unset.
        if (const auto cookie =
                file ? readX11Authorisation(*file, family, authorityName, address->displayNumber) : std::nullopt) {
            result.authorisationName = cookie->name;
            result.authorisationData = cookie->data;
        }
        // Here this outcome means only that a socket accepted the connection, as nothing has been
        // sent yet.
        result.outcome = X11ProbeResult::Outcome::answered;
        // Ownership passes to the caller with this descriptor.
        result.fd = connected.kept;
        return result;
    }
    result.outcome = X11ProbeResult::Outcome::notListening;
    result.message = "no X server listens at DISPLAY " + quoted;
    return result;
}

std::string x11BoundText(std::chrono::milliseconds bound) {
    const auto count = bound.count();
    // 2000 ms reads "2 s", while 1500 ms stays "1500 ms", so nothing is rounded away.
    if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
    return std::to_string(count) + " ms";
}

X11ProbeResult probeX11Server(std::string_view displayName, std::chrono::milliseconds bound) {
    const std::string quoted = "\"" + std::string(displayName) + "\"";
    const auto address = parseX11DisplayName(displayName);
    if (!address) return {X11ProbeResult::Outcome::unreadableName, "DISPLAY " + quoted + " is not an X11 display name"};
    const auto deadline = ProbeClock::now() + bound;
    for (const auto& candidate : address->candidates) {
        const auto result = candidate.kind == X11SocketAddress::Kind::tcp ? attemptTcp(candidate, deadline)
                                                                          : attemptLocal(candidate, deadline);
        // Like the client library, the first socket that accepts is the one.
        if (result.step == Step::refused) continue;
        if (result.answered) return {X11ProbeResult::Outcome::answered, {}};
        // Connected without a timeout or a valid answer: the exchange ended early, so the message
        // must not blame the bound.
        if (result.step == Step::connected && !result.timedOut)
            return {X11ProbeResult::Outcome::silent,
                    "the X server at DISPLAY " + quoted + " closed the connection without an X11 answer"};
        // Two cases arrive here: the connect itself ran out of time, or the server accepted and
        // then sent no full header. Only the second adds the words about accepting.
        return {X11ProbeResult::Outcome::silent,
                "the X server at DISPLAY " + quoted +
                    (result.step == Step::connected ? " accepted the connection but" : "") + " did not answer within " +
                    x11BoundText(bound)};
    }
    // Reached only when every candidate was refused.
    return {X11ProbeResult::Outcome::notListening, "no X server listens at DISPLAY " + quoted};
}

} // namespace ulvo::platform
