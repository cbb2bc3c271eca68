#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulvo::platform {

// The X11 core protocol as bytes on the connection's socket: the connection setup, the framing of
// what the server sends (replies, errors and events), and the few core requests the RandR
// conversation needs. Every request is written in little-endian order, which the setup request
// asks the server to use for the whole connection.
//
// What the server sends is outside input: every decoder checks each length and count against
// the bytes that arrived and refuses a message that claims more, with the reason in `error`.
// Nothing here does input or output or keeps state.

using X11WireBytes = std::vector<std::uint8_t>;

// Little-endian reads within a span the caller has checked.
std::uint16_t x11WireRead16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t x11WireRead32(std::span<const std::uint8_t> bytes, std::size_t offset);

// Writes requests: each value in little-endian order, strings padded to four bytes, and the
// request's length (in 4-byte units) filled in by finish().
class X11WireWriter {
public:
    X11WireWriter& byte(std::uint8_t value);
    X11WireWriter& card16(std::uint16_t value);
    X11WireWriter& card32(std::uint32_t value);
    X11WireWriter& bytes(std::span<const std::uint8_t> values);
    X11WireWriter& text(std::string_view value);
    X11WireWriter& padToFour();
    // Pads, writes the request's length into bytes 2-3 and hands the request over.
    X11WireBytes finish();
    // Hands the bytes over as they are.
    X11WireBytes take() { return std::move(out_); }

private:
    X11WireBytes out_;
};

// ---- Connection setup ----

// The client's opening: little-endian, protocol 11.0 and the authorisation (an empty name sends
// none).
X11WireBytes encodeX11SetupRequest(std::string_view authorisationName, std::span<const std::uint8_t> authorisationData);

// The setup reply's whole size, read from its first 8 bytes; nothing (with the reason) when the
// head is not one of the three answers a server gives or announces more than a server sends.
inline constexpr std::size_t x11SetupReplyHeadSize = 8;
std::optional<std::size_t> x11SetupReplySize(std::span<const std::uint8_t> head, std::string* error);

// One screen of the setup, with what the RandR conversation needs of it.
struct X11SetupScreen {
    std::uint32_t root = 0;
    std::uint16_t widthInPixels = 0;
    std::uint16_t heightInPixels = 0;
    std::uint16_t widthInMillimetres = 0;
    std::uint16_t heightInMillimetres = 0;
    bool operator==(const X11SetupScreen&) const = default;
};

struct X11SetupReply {
    enum class Answer { failed, success, authenticate };
    Answer answer = Answer::failed;
    // The server's reason (failed, authenticate).
    std::string reason;
    // The longest request the server takes, in 4-byte units (success).
    std::uint16_t maximumRequestLength = 0;
    std::vector<X11SetupScreen> screens;
    bool operator==(const X11SetupReply&) const = default;
};

// Decodes a whole setup reply (the size x11SetupReplySize gave).
std::optional<X11SetupReply> decodeX11SetupReply(std::span<const std::uint8_t> reply, std::string* error);

// ---- What the server sends after the setup ----

// Everything after the setup comes in messages of at least 32 bytes: a reply (32 bytes and
// 4 * its length field more), an error (32 bytes) or an event (32 bytes; a generic event, type
// 35, carries a length like a reply).
inline constexpr std::size_t x11MessageHeadSize = 32;
// The longest message accepted: far beyond any reply of the conversation (a gamma ramp of 65535
// entries is under 400 KB), so that a corrupt length cannot make the reader wait for, or
// allocate, gigabytes.
inline constexpr std::size_t x11LongestMessage = 16u << 20;

// The whole size of the message whose first 32 bytes are `head`; nothing (with the reason) when
// it announces more than x11LongestMessage.
std::optional<std::size_t> x11MessageSize(std::span<const std::uint8_t> head, std::string* error);

struct X11Message {
    enum class Kind { reply, error, event };
    Kind kind = Kind::event;
    // The error's code (error) or the event's type without the sent-by-another-client bit (event).
    std::uint8_t code = 0;
    // The low 16 bits of the sequence number of the last request the server had taken.
    std::uint16_t sequence = 0;
};
// What a whole message (the size x11MessageSize gave) is.
X11Message x11MessageOf(std::span<const std::uint8_t> message);

// Widens a 16-bit sequence number from the server to the full count of requests sent, given the
// latest request sent (`lastSent`); replies and errors never come for a request not yet sent.
std::uint64_t x11FullSequence(std::uint16_t wire, std::uint64_t lastSent);

// ---- Core requests ----
X11WireBytes encodeX11QueryExtension(std::string_view name);
X11WireBytes encodeX11GetInputFocus();
X11WireBytes encodeX11InternAtom(bool onlyIfExists, std::string_view name);
X11WireBytes encodeX11GetGeometry(std::uint32_t drawable);
X11WireBytes encodeX11QueryPointer(std::uint32_t window);
X11WireBytes encodeX11GrabServer();
X11WireBytes encodeX11UngrabServer();

// ---- Core replies (each a whole reply message) ----
struct X11QueryExtensionReply {
    bool present = false;
    std::uint8_t majorOpcode = 0;
    std::uint8_t firstEvent = 0;
    std::uint8_t firstError = 0;
    bool operator==(const X11QueryExtensionReply&) const = default;
};
std::optional<X11QueryExtensionReply> decodeX11QueryExtensionReply(std::span<const std::uint8_t> reply,
                                                                   std::string* error);

struct X11InternAtomReply {
    std::uint32_t atom = 0;
    bool operator==(const X11InternAtomReply&) const = default;
};
std::optional<X11InternAtomReply> decodeX11InternAtomReply(std::span<const std::uint8_t> reply, std::string* error);

struct X11GetGeometryReply {
    std::uint8_t depth = 0;
    std::uint32_t root = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t borderWidth = 0;
    bool operator==(const X11GetGeometryReply&) const = default;
};
std::optional<X11GetGeometryReply> decodeX11GetGeometryReply(std::span<const std::uint8_t> reply, std::string* error);

struct X11QueryPointerReply {
    bool sameScreen = false;
    std::uint32_t root = 0;
    std::uint32_t child = 0;
    std::int16_t rootX = 0;
    std::int16_t rootY = 0;
    std::int16_t windowX = 0;
    std::int16_t windowY = 0;
    std::uint16_t mask = 0;
    bool operator==(const X11QueryPointerReply&) const = default;
};
std::optional<X11QueryPointerReply> decodeX11QueryPointerReply(std::span<const std::uint8_t> reply, std::string* error);

// The checks every reply decoder starts with: a reply of at least 32 bytes whose length field
// matches its size exactly. False, with the reason, otherwise.
bool x11CheckReply(std::span<const std::uint8_t> reply, std::string_view what, std::string* error);

} // namespace ulvo::platform
