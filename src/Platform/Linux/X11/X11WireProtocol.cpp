/*
 * Turns X11 requests into bytes and the server's bytes back into structs, in the order a
 * connection needs them. A reader sends the setup request, takes 8 bytes, asks x11SetupReplySize()
 * how many to expect and passes the whole reply to decodeX11SetupReply(). After that it takes 32
 * bytes at a time, asks x11MessageSize() for the full length and lets x11MessageOf() sort the
 * message; x11FullSequence() then ties it to a request. The typed reply decoders go through
 * x11CheckReply() before they read fixed offsets. The caller keeps the socket, the buffers and the
 * count of requests sent.
 */
#include "Platform/Linux/X11/X11WireProtocol.h"

namespace ulvo::platform {

namespace {
constexpr std::uint8_t x11QueryExtensionOpcode = 98;
constexpr std::uint8_t x11GetInputFocusOpcode = 43;
constexpr std::uint8_t x11InternAtomOpcode = 16;
constexpr std::uint8_t x11GetGeometryOpcode = 14;
constexpr std::uint8_t x11QueryPointerOpcode = 38;
constexpr std::uint8_t x11GrabServerOpcode = 36;
constexpr std::uint8_t x11UngrabServerOpcode = 37;
constexpr std::uint8_t x11GenericEventType = 35;

// Rounds up to the next multiple of four: 5 gives 8, while 0 and 8 stay as they are.
constexpr std::size_t paddedToFour(std::size_t length) {
    return (length + 3) / 4 * 4;
}

// Returns false so that a bool check can fail in one return statement; the optional-returning
// decoders ignore the result and return nullopt themselves. A null `error` drops the reason.
bool failX11Decode(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// The zero card16 holds the place of the length, which finish() sets to 1 for these 4 bytes.
X11WireBytes x11RequestWithoutBody(std::uint8_t opcode) {
    return X11WireWriter().byte(opcode).byte(0).card16(0).finish();
}

// The one-id form: 8 bytes, so finish() writes a length of 2. GetGeometry uses it too, with a
// drawable in the window's place.
X11WireBytes x11RequestOnWindow(std::uint8_t opcode, std::uint32_t window) {
    return X11WireWriter().byte(opcode).byte(0).card16(0).card32(window).finish();
}
} // namespace

// Bytes 34 12 (hex) read as 0x1234. The index is not checked here, so offset + 1 must lie inside
// the span.
std::uint16_t x11WireRead16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit. The caller guarantees offset + 3 is inside the span.
std::uint32_t x11WireRead32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

X11WireWriter& X11WireWriter::byte(std::uint8_t value) {
    out_.push_back(value);
    return *this;
}
X11WireWriter& X11WireWriter::card16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value));
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}
X11WireWriter& X11WireWriter::card32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}
X11WireWriter& X11WireWriter::bytes(std::span<const std::uint8_t> values) {
    out_.insert(out_.end(), values.begin(), values.end());
    return *this;
}
X11WireWriter& X11WireWriter::text(std::string_view value) {
    out_.insert(out_.end(), value.begin(), value.end());
    return *this;
}
// Pads relative to the start of the whole buffer, not of the last string, so a string comes out
// aligned only if it began on a multiple of four.
X11WireWriter& X11WireWriter::padToFour() {
    out_.resize(paddedToFour(out_.size()), 0);
    return *this;
}
// Needs at least the 4-byte request head already written, because bytes 2-3 are overwritten in
// place. The buffer is moved out, so a writer serves for one request.
X11WireBytes X11WireWriter::finish() {
    padToFour();
    // A request's length counts 4-byte units; a request too long for the field is the sender's
    // to refuse (RandRConnection compares it with the server's maximum first).
    const std::size_t units = out_.size() / 4;
    // A count above 0xFFFF is written as 0 rather than cut to its low 16 bits, which would
    // announce a shorter request than the one that follows.
    const auto field = static_cast<std::uint16_t>(units > 0xFFFF ? 0 : units);
    out_[2] = static_cast<std::uint8_t>(field);
    out_[3] = static_cast<std::uint8_t>(field >> 8);
    return std::move(out_);
}

X11WireBytes encodeX11SetupRequest(std::string_view authorisationName,
                                   std::span<const std::uint8_t> authorisationData) {
    X11WireWriter writer;
    // The letter 'l' selects little-endian order; then come a pad byte and the version, 11 and 0.
    writer.byte('l').byte(0).card16(11).card16(0);
    writer.card16(static_cast<std::uint16_t>(authorisationName.size()))
        .card16(static_cast<std::uint16_t>(authorisationData.size()))
        .card16(0);
    // The setup request has no length field: bytes 2-3 are the protocol's major version.
    return writer.text(authorisationName).padToFour().bytes(authorisationData).padToFour().take();
}

// Only the first 8 bytes are looked at, so it works on the head alone and, in
// decodeX11SetupReply(), on the whole reply.
std::optional<std::size_t> x11SetupReplySize(std::span<const std::uint8_t> head, std::string* error) {
    if (head.size() < x11SetupReplyHeadSize) {
        failX11Decode(error, "the X server's setup reply ends after " + std::to_string(head.size()) + " bytes");
        return std::nullopt;
    }
    if (head[0] > 2) {
        failX11Decode(error, "the X server's setup reply has the unknown status " + std::to_string(head[0]));
        return std::nullopt;
    }
    // The length at bytes 6-7 counts 4-byte units after the head: 10 means 8 + 40 = 48 bytes.
    // Being 16 bits wide, it limits the result to 262148 bytes.
    return x11SetupReplyHeadSize + 4 * std::size_t{x11WireRead16(head, 6)};
}

std::optional<X11SetupReply> decodeX11SetupReply(std::span<const std::uint8_t> reply, std::string* error) {
    const auto size = x11SetupReplySize(reply, error);
    if (!size) return std::nullopt;
    // Both a short and an overlong reply are refused, so the checks below can take reply.size() as
    // the length the server announced.
    if (*size != reply.size()) {
        failX11Decode(error, "the X server's setup reply is " + std::to_string(reply.size()) +
                                 " bytes, its length says " + std::to_string(*size));
        return std::nullopt;
    }
    X11SetupReply result;
    if (reply[0] == 0) {
        result.answer = X11SetupReply::Answer::failed;
        // A refusal carries its reason's exact length in byte 1, so the padding after the text is
        // left out without searching for zeros.
        const std::size_t length = reply[1];
        if (x11SetupReplyHeadSize + length > reply.size()) {
            failX11Decode(error, "the X server's refusal claims a reason longer than its reply");
            return std::nullopt;
        }
        result.reason.assign(reply.begin() + x11SetupReplyHeadSize, reply.begin() + x11SetupReplyHeadSize + length);
        return result;
    }
    if (reply[0] == 2) {
        result.answer = X11SetupReply::Answer::authenticate;
        // The reason fills the rest of the reply, padded with zero bytes.
        auto end = reply.end();
        while (end != reply.begin() + x11SetupReplyHeadSize && *(end - 1) == 0) --end;
        result.reason.assign(reply.begin() + x11SetupReplyHeadSize, end);
        return result;
    }
    result.answer = X11SetupReply::Answer::success;
    constexpr std::size_t fixedPart = 40;
    if (reply.size() < fixedPart) {
        failX11Decode(error, "the X server's setup reply is " + std::to_string(reply.size()) +
                                 " bytes, shorter than its fixed part");
        return std::nullopt;
    }
    const std::size_t vendorLength = x11WireRead16(reply, 24);
    result.maximumRequestLength = x11WireRead16(reply, 26);
    const std::size_t screenCount = reply[28];
    const std::size_t formatCount = reply[29];
    // The screens start after the 40 fixed bytes, the padded vendor name and 8 bytes for each
    // pixmap format. With a 5-byte vendor and 2 formats that is 40 + 8 + 16 = 64.
    std::size_t offset = fixedPart + paddedToFour(vendorLength) + 8 * formatCount;
    // True when `length` more bytes do not fit at `offset`. The first test must come first: with
    // `offset` past the end, the unsigned subtraction would wrap to a huge value and let the read
    // through. The lambda captures by reference, so it follows `offset` as the loops advance it.
    const auto beyond = [&](std::size_t length) { return offset > reply.size() || length > reply.size() - offset; };
    if (beyond(0)) {
        failX11Decode(error, "the X server's setup reply ends inside its vendor name or pixmap formats");
        return std::nullopt;
    }
    constexpr std::size_t screenFixedPart = 40;
    constexpr std::size_t depthFixedPart = 8;
    constexpr std::size_t visualSize = 24;
    // Screens vary in size, so the next one is found only by walking the depths and visuals of the
    // one before it. With no screens the reply still decodes, to an empty list.
    for (std::size_t index = 0; index < screenCount; ++index) {
        if (beyond(screenFixedPart)) {
            failX11Decode(error, "the X server's setup reply ends inside screen " + std::to_string(index));
            return std::nullopt;
        }
        const auto screen = reply.subspan(offset);
        result.screens.push_back({x11WireRead32(screen, 0), x11WireRead16(screen, 20), x11WireRead16(screen, 22),
                                  x11WireRead16(screen, 24), x11WireRead16(screen, 26)});
        // The last byte of the 40 just checked, read before `offset` moves on to the first depth.
        const std::size_t depthCount = screen[39];
        offset += screenFixedPart;
        for (std::size_t depth = 0; depth < depthCount; ++depth) {
            if (beyond(depthFixedPart)) {
                failX11Decode(error,
                              "the X server's setup reply ends inside a depth of screen " + std::to_string(index));
                return std::nullopt;
            }
            // The visuals themselves are not kept; their count is needed only to step over them,
            // at 24 bytes each.
            const std::size_t visuals = x11WireRead16(reply, offset + 2);
            offset += depthFixedPart;
            if (beyond(visuals * visualSize)) {
                failX11Decode(error,
                              "the X server's setup reply ends inside the visuals of screen " + std::to_string(index));
                return std::nullopt;
            }
            offset += visuals * visualSize;
        }
    }
    return result;
}

std::optional<std::size_t> x11MessageSize(std::span<const std::uint8_t> head, std::string* error) {
    if (head.size() < x11MessageHeadSize) {
        failX11Decode(error, "a message from the X server ends after " + std::to_string(head.size()) + " bytes");
        return std::nullopt;
    }
    // Masking the top bit lets a generic event sent by another client (35 + 128 = 163) count as
    // one too. Type 1 is compared unmasked, since it marks a reply only as the plain value.
    const bool hasLength = head[0] == 1 || (head[0] & 0x7F) == x11GenericEventType;
    if (!hasLength) return x11MessageHeadSize;
    // Computed in 64 bits so that a length field near 2^32 cannot wrap to a small size and slip
    // under the limit. A field of 2 gives 32 + 8 = 40 bytes.
    const std::uint64_t size = x11MessageHeadSize + 4 * std::uint64_t{x11WireRead32(head, 4)};
    if (size > x11LongestMessage) {
        failX11Decode(error, "a message from the X server claims " + std::to_string(size) + " bytes, more than the " +
                                 std::to_string(x11LongestMessage) + " accepted");
        return std::nullopt;
    }
    return static_cast<std::size_t>(size);
}

// Reads the first four bytes unchecked, so the size must have been settled before. A reply leaves
// `code` at 0.
X11Message x11MessageOf(std::span<const std::uint8_t> message) {
    X11Message result;
    result.sequence = x11WireRead16(message, 2);
    if (message[0] == 0) {
        result.kind = X11Message::Kind::error;
        result.code = message[1];
    } else if (message[0] == 1) {
        result.kind = X11Message::Kind::reply;
    } else {
        result.kind = X11Message::Kind::event;
        result.code = message[0] & 0x7F;
    }
    return result;
}

// Finds how far `wire` lies behind the low 16 bits of `lastSent`, modulo 65536, and steps back by
// that much. With lastSent 65538 (low bits 2) and wire 65535, the distance is 3 and the result
// 65535. It holds while the message is fewer than 65536 requests behind. A distance greater than
// `lastSent` gives 0 instead of wrapping.
std::uint64_t x11FullSequence(std::uint16_t wire, std::uint64_t lastSent) {
    const auto behind = static_cast<std::uint16_t>(static_cast<std::uint16_t>(lastSent) - wire);
    return lastSent >= behind ? lastSent - behind : 0;
}

// The name's length goes in unpadded, while the request's length covers the padding: "RANDR" is
// sent as 5, and 8 + 5 bytes grow to 16, a length of 4.
X11WireBytes encodeX11QueryExtension(std::string_view name) {
    return X11WireWriter()
        .byte(x11QueryExtensionOpcode)
        .byte(0)
        .card16(0)
        .card16(static_cast<std::uint16_t>(name.size()))
        .card16(0)
        .text(name)
        .finish();
}

X11WireBytes encodeX11GetInputFocus() {
    return x11RequestWithoutBody(x11GetInputFocusOpcode);
}

X11WireBytes encodeX11InternAtom(bool onlyIfExists, std::string_view name) {
    return X11WireWriter()
        .byte(x11InternAtomOpcode)
        .byte(onlyIfExists ? 1 : 0)
        .card16(0)
        .card16(static_cast<std::uint16_t>(name.size()))
        .card16(0)
        .text(name)
        .finish();
}

X11WireBytes encodeX11GetGeometry(std::uint32_t drawable) {
    return x11RequestOnWindow(x11GetGeometryOpcode, drawable);
}

X11WireBytes encodeX11QueryPointer(std::uint32_t window) {
    return x11RequestOnWindow(x11QueryPointerOpcode, window);
}

X11WireBytes encodeX11GrabServer() {
    return x11RequestWithoutBody(x11GrabServerOpcode);
}

X11WireBytes encodeX11UngrabServer() {
    return x11RequestWithoutBody(x11UngrabServerOpcode);
}

// `what` is the request's name, used only in the messages. An error or event is refused here as
// well, because its first byte is not 1.
bool x11CheckReply(std::span<const std::uint8_t> reply, std::string_view what, std::string* error) {
    if (reply.size() < x11MessageHeadSize || reply[0] != 1)
        return failX11Decode(error,
                             "the X server's " + std::string(what) + " reply is not a reply of 32 bytes or more");
    // An exact match is required; a bare 32-byte reply must have a length field of 0.
    if (x11MessageHeadSize + 4 * std::uint64_t{x11WireRead32(reply, 4)} != reply.size())
        return failX11Decode(error, "the X server's " + std::string(what) + " reply is " +
                                        std::to_string(reply.size()) + " bytes, its length field says otherwise");
    return true;
}

std::optional<X11QueryExtensionReply> decodeX11QueryExtensionReply(std::span<const std::uint8_t> reply,
                                                                   std::string* error) {
    if (!x11CheckReply(reply, "QueryExtension", error)) return std::nullopt;
    return X11QueryExtensionReply{reply[8] != 0, reply[9], reply[10], reply[11]};
}

std::optional<X11InternAtomReply> decodeX11InternAtomReply(std::span<const std::uint8_t> reply, std::string* error) {
    if (!x11CheckReply(reply, "InternAtom", error)) return std::nullopt;
    // The server answers a request made with `onlyIfExists` for an unknown name with atom 0, which
    // is passed on as a value and not as a failure.
    return X11InternAtomReply{x11WireRead32(reply, 8)};
}

// The depth sits in byte 1 of the reply's head. Positions are signed, so the cast turns 0xFFFF
// into -1; sizes stay unsigned.
std::optional<X11GetGeometryReply> decodeX11GetGeometryReply(std::span<const std::uint8_t> reply, std::string* error) {
    if (!x11CheckReply(reply, "GetGeometry", error)) return std::nullopt;
    return X11GetGeometryReply{reply[1],
                               x11WireRead32(reply, 8),
                               static_cast<std::int16_t>(x11WireRead16(reply, 12)),
                               static_cast<std::int16_t>(x11WireRead16(reply, 14)),
                               x11WireRead16(reply, 16),
                               x11WireRead16(reply, 18),
                               x11WireRead16(reply, 20)};
}

std::optional<X11QueryPointerReply> decodeX11QueryPointerReply(std::span<const std::uint8_t> reply,
                                                               std::string* error) {
    if (!x11CheckReply(reply, "QueryPointer", error)) return std::nullopt;
    // The highest field ends at byte 25, inside the 32 bytes that x11CheckReply() has guaranteed.
    return X11QueryPointerReply{reply[1] != 0,
                                x11WireRead32(reply, 8),
                                x11WireRead32(reply, 12),
                                static_cast<std::int16_t>(x11WireRead16(reply, 16)),
                                static_cast<std::int16_t>(x11WireRead16(reply, 18)),
                                static_cast<std::int16_t>(x11WireRead16(reply, 20)),
                                static_cast<std::int16_t>(x11WireRead16(reply, 22)),
                                x11WireRead16(reply, 24)};
}

} // namespace ulvo::platform
