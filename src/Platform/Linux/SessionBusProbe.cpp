/*
 * Finds out within a bounded time whether a D-Bus session bus really answers, by speaking the
 * opening of the protocol over a Unix socket. sessionBusAddressOf() derives the address from the
 * environment, and probeSessionBus() walks its alternatives under one shared deadline. Each Unix
 * alternative goes through probeSessionBusSocket(): connect, authenticate, send Hello, then read
 * the head of the reply. The send and read helpers work on a non-blocking socket and wait in poll
 * only when the kernel has no room or no data, so the deadline holds at each step.
 */
#include "Platform/Linux/SessionBusProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace ulvo::platform {

namespace {

using SessionBusDeadline = std::chrono::steady_clock::time_point;

// Owns one descriptor and closes it on every return path of the probe. Copying is deleted because
// two owners would close the same descriptor twice. SOCK_NONBLOCK is what lets connect, send and
// recv return at once, leaving the waiting to waitForSessionBusSocket().
class SessionBusSocket {
public:
    SessionBusSocket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~SessionBusSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    SessionBusSocket(const SessionBusSocket&) = delete;
    SessionBusSocket& operator=(const SessionBusSocket&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` until `deadline`; false when it passed (or the wait failed).
bool waitForSessionBusSocket(int fd, short events, SessionBusDeadline deadline) {
    for (;;) {
        // Recomputed on each pass, so a wait interrupted by signals does not grow past the
        // deadline. Rounding up turns 0.4 ms left into 1 ms; rounding down would give 0 and report
        // the deadline as passed too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        // Errors and hang-ups also make poll return a positive count, so true means only that the
        // next socket call will not block; that call finds out what happened.
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// `closed` stands for an ended connection and for any other socket error; `timedOut` only for a
// wait that failed or ran out.
enum class SessionBusExchange { done, timedOut, closed };

SessionBusExchange sendToSessionBus(int fd, std::string_view bytes, SessionBusDeadline deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE could
        // end the process. One call may take only part of the bytes, hence the running `sent`.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForSessionBusSocket(fd, POLLOUT, deadline)) return SessionBusExchange::timedOut;
        } else {
            return SessionBusExchange::closed;
        }
    }
    return SessionBusExchange::done;
}

// Reads until `into` holds `size` bytes, or (with `lineEnd`) until it ends with "\r\n", taking
// no more than `size` bytes in all.
SessionBusExchange readFromSessionBus(int fd, std::string& into, std::size_t size, bool lineEnd,
                                      SessionBusDeadline deadline) {
    // With `lineEnd`, reaching `size` also ends the loop with `done`, so a caller can get a full
    // buffer that does not end in a line break.
    while (into.size() < size && !(lineEnd && into.ends_with("\r\n"))) {
        char byte[64];
        // A line is read a byte at a time, so nothing after it is taken from the socket.
        const std::size_t wanted = lineEnd ? 1 : std::min(sizeof byte, size - into.size());
        const ssize_t count = ::recv(fd, byte, wanted, 0);
        if (count > 0) {
            into.append(byte, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return SessionBusExchange::closed;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitForSessionBusSocket(fd, POLLIN, deadline)) return SessionBusExchange::timedOut;
        } else {
            return SessionBusExchange::closed;
        }
    }
    return SessionBusExchange::done;
}

// The bus's Hello, the first call every client makes: a method call (serial 1) with the path,
// destination, interface and member header fields, and no body, in little-endian order.
std::string sessionBusHelloMessage() {
    // The fixed 16-byte head: bytes 4 to 7 hold the body length, 8 to 11 the serial, and 12 to 15
    // the length of the header fields, left at zero until the fields are written.
    std::string message{'l', 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const auto align = [&message](std::size_t boundary) {
        while (message.size() % boundary != 0) message.push_back('\0');
    };
    // Writes one header field: its code, a one-character signature (length, type, NUL), then the
    // value's length, the value and a NUL that the length leaves out. Starting on a multiple of 8
    // puts the length at offset 4, which already meets its own alignment of 4.
    const auto field = [&](char code, char type, std::string_view value) {
        align(8);
        message.push_back(code);
        message.push_back(1);
        message.push_back(type);
        message.push_back('\0');
        const auto length = static_cast<std::uint32_t>(value.size());
        for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<char>((length >> shift) & 0xFF));
        message.append(value);
        message.push_back('\0');
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    // Taken before the last padding, which the protocol does not count. Here the fields end at
    // byte 126, so the length is 110, and the padding then brings the message to 128 bytes.
    const auto fieldsLength = static_cast<std::uint32_t>(message.size() - 16);
    for (int shift = 0; shift < 32; shift += 8)
        message[12 + static_cast<std::size_t>(shift / 8)] = static_cast<char>((fieldsLength >> shift) & 0xFF);
    align(8);
    return message;
}

// The hexadecimal of this user's number as decimal text: what EXTERNAL authenticates with.
std::string sessionBusExternalIdentity() {
    const auto text = std::to_string(::getuid());
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // User 1000 becomes the text "1000" and then "31303030", two digits for each character.
    for (const unsigned char character : text) {
        hex.push_back(digits[character >> 4]);
        hex.push_back(digits[character & 0xF]);
    }
    return hex;
}

// An address value with its %XX escapes undone; nothing for a broken escape.
std::optional<std::string> unescapedSessionBusValue(std::string_view value) {
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '%') {
            text.push_back(value[index]);
            continue;
        }
        // Both digits must lie inside the value: "%2" at the end is refused, while "%2F" gives 2 *
        // 16 + 15 = 47, a slash.
        if (index + 2 >= value.size()) return std::nullopt;
        const auto nibble = [](char digit) -> int {
            if (digit >= '0' && digit <= '9') return digit - '0';
            if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
            if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
            return -1;
        };
        const int high = nibble(value[index + 1]);
        const int low = nibble(value[index + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own increment moves past the percent sign.
        index += 2;
    }
    return text;
}

// The Unix socket one address alternative names (its path, a leading NUL for an abstract name),
// or nothing for another transport.
std::optional<std::string> sessionBusSocketName(std::string_view alternative) {
    constexpr std::string_view unixTransport = "unix:";
    if (!alternative.starts_with(unixTransport)) return std::nullopt;
    std::string_view rest = alternative.substr(unixTransport.size());
    while (!rest.empty()) {
        // Pairs are split before their escapes are undone, so an escaped comma (%2C) stays part of
        // its value. From "unix:path=/run/user/1000/bus,guid=ab" the result is
        // "/run/user/1000/bus".
        const auto comma = rest.find(',');
        const auto pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = pair.substr(0, equals);
        const auto value = unescapedSessionBusValue(pair.substr(equals + 1));
        if (!value || value->empty()) continue;
        if (key == "path") return *value;
        if (key == "abstract") return std::string(1, '\0') + *value;
    }
    return std::nullopt;
}

// One Unix socket, probed until `deadline`.
SessionBusProbeResult::Outcome probeSessionBusSocket(const std::string& name, SessionBusDeadline deadline) {
    using Outcome = SessionBusProbeResult::Outcome;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, which leaves room for the terminating NUL; the zeroed
    // structure supplies that byte.
    if (name.size() >= sizeof address.sun_path) return Outcome::notListening;
    std::memcpy(address.sun_path, name.data(), name.size());
    // A path counts its terminating NUL, an abstract name does not, since every counted byte
    // belongs to such a name. "/tmp/bus" adds 9 to the offset, a NUL followed by "bus" adds 4.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] ? 1 : 0));
    SessionBusSocket socket;
    if (socket.get() < 0) return Outcome::notListening;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // A listener whose queue is full takes no one now; nothing else can come of waiting.
        if (errno == EAGAIN) return Outcome::silent;
        if (errno != EINPROGRESS) return Outcome::notListening;
        // A pending connect makes the socket writable when it ends, whether it succeeded or
        // failed; SO_ERROR then tells which.
        if (!waitForSessionBusSocket(socket.get(), POLLOUT, deadline)) return Outcome::silent;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return Outcome::notListening;
    }
    // The protocol wants a single NUL byte ahead of the first authentication command.
    const std::string authentication = std::string(1, '\0') + "AUTH EXTERNAL " + sessionBusExternalIdentity() + "\r\n";
    // A peer that hangs up or fails during the exchange counts as not listening; only one that
    // lets the time run out counts as silent.
    const auto outcomeOf = [](SessionBusExchange exchange) {
        return exchange == SessionBusExchange::timedOut ? Outcome::silent : Outcome::notListening;
    };
    if (const auto sent = sendToSessionBus(socket.get(), authentication, deadline); sent != SessionBusExchange::done)
        return outcomeOf(sent);
    // Any answer of the authentication is a bus that answers; a refusal of EXTERNAL leaves the
    // client library to try its other ways, with a bus that speaks.
    std::string line;
    constexpr std::size_t longestAuthenticationLine = 16 * 1024;
    if (const auto read = readFromSessionBus(socket.get(), line, longestAuthenticationLine, true, deadline);
        read != SessionBusExchange::done)
        return outcomeOf(read);
    if (!line.starts_with("OK ")) return Outcome::answered;
    // BEGIN gets no reply line of its own, so Hello can follow in the same send and the next bytes
    // read belong to a message.
    if (const auto sent = sendToSessionBus(socket.get(), "BEGIN\r\n" + sessionBusHelloMessage(), deadline);
        sent != SessionBusExchange::done)
        return outcomeOf(sent);
    std::string reply;
    // The fixed head is enough to tell the kind of message, and reading all of it guarantees that
    // the two bytes examined below exist.
    constexpr std::size_t messageHeadSize = 16;
    if (const auto read = readFromSessionBus(socket.get(), reply, messageHeadSize, false, deadline);
        read != SessionBusExchange::done)
        return outcomeOf(read);
    // A method return or an error: either way the bus handles calls.
    const bool ordered = reply[0] == 'l' || reply[0] == 'B';
    return ordered && (reply[1] == 2 || reply[1] == 3) ? Outcome::answered : Outcome::notListening;
}

// Whole seconds are shown as such: 2000 ms gives "2 s", 1500 ms gives "1500 ms".
std::string sessionBusBoundText(std::chrono::milliseconds bound) {
    if (bound.count() % 1000 == 0) return std::to_string(bound.count() / 1000) + " s";
    return std::to_string(bound.count()) + " ms";
}

} // namespace

// An empty DBUS_SESSION_BUS_ADDRESS counts as unset. The fallback needs an absolute
// XDG_RUNTIME_DIR: "/run/user/1000", with or without a final slash, gives
// "unix:path=/run/user/1000/bus". The lookup is passed in, so the caller decides where the
// variables come from.
std::optional<std::string> sessionBusAddressOf(
    const std::function<std::optional<std::string>(const char*)>& environment) {
    if (auto address = environment("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return address;
    const auto runtime = environment("XDG_RUNTIME_DIR");
    if (runtime && runtime->starts_with('/'))
        return "unix:path=" + *runtime + (runtime->ends_with('/') ? "" : "/") + "bus";
    return std::nullopt;
}

SessionBusProbeResult probeSessionBus(const std::optional<std::string>& address, std::chrono::milliseconds bound) {
    using Outcome = SessionBusProbeResult::Outcome;
    SessionBusProbeResult result;
    if (!address || address->empty()) {
        result.outcome = Outcome::noBus;
        result.message = "no session bus is given (DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR are not set)";
        return result;
    }
    result.address = *address;
    // One deadline serves all alternatives, so a list of several does not multiply the bound.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool probed = false;
    bool silent = false;
    std::string_view rest = *address;
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const auto alternative = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        const auto socket = sessionBusSocketName(alternative);
        // An alternative that names no usable Unix socket is passed over without setting `probed`.
        if (!socket) continue;
        probed = true;
        const auto outcome = probeSessionBusSocket(*socket, deadline);
        if (outcome == Outcome::answered) {
            result.outcome = Outcome::answered;
            return result;
        }
        // Silence outweighs a refusal: when one alternative is silent and another has no listener,
        // the result is `silent`.
        silent = silent || outcome == Outcome::silent;
    }
    // Nothing was tried, so this says nothing about whether a bus is there; the result carries the
    // address but no message.
    if (!probed) {
        result.outcome = Outcome::notProbed;
        return result;
    }
    result.outcome = silent ? Outcome::silent : Outcome::notListening;
    result.message = silent ? "the session bus at " + *address + " took the connection but did not answer within " +
                                  sessionBusBoundText(bound)
                            : "no session bus listens at " + *address;
    return result;
}

} // namespace ulvo::platform
