#include "Platform/Linux/X11/RandRWireProtocol.h"

#include <algorithm>

namespace ulvo::platform {

namespace {
// RandR's minor opcodes.
constexpr std::uint8_t randrQueryVersionRequest = 0;
constexpr std::uint8_t randrSelectInputRequest = 4;
constexpr std::uint8_t randrGetScreenSizeRangeRequest = 6;
constexpr std::uint8_t randrSetScreenSizeRequest = 7;
constexpr std::uint8_t randrGetScreenResourcesRequest = 8;
constexpr std::uint8_t randrGetOutputInfoRequest = 9;
constexpr std::uint8_t randrGetOutputPropertyRequest = 15;
constexpr std::uint8_t randrGetCrtcInfoRequest = 20;
constexpr std::uint8_t randrSetCrtcConfigRequest = 21;
constexpr std::uint8_t randrGetCrtcGammaSizeRequest = 22;
constexpr std::uint8_t randrGetCrtcGammaRequest = 23;
constexpr std::uint8_t randrSetCrtcGammaRequest = 24;
constexpr std::uint8_t randrGetScreenResourcesCurrentRequest = 25;
constexpr std::uint8_t randrGetOutputPrimaryRequest = 31;

constexpr std::size_t randrModeInfoSize = 32;

X11WireWriter randrRequestHead(std::uint8_t randr, std::uint8_t minor) {
    X11WireWriter writer;
    writer.byte(randr).byte(minor).card16(0);
    return writer;
}

X11WireBytes randrRequestOn(std::uint8_t randr, std::uint8_t minor, std::uint32_t id) {
    return randrRequestHead(randr, minor).card32(id).finish();
}

// Reads counted lists from a reply after its fixed part, never past its end.
class RandRReplyReader {
public:
    RandRReplyReader(std::span<const std::uint8_t> reply, std::size_t offset, const char* what, std::string* error)
        : reply_(reply), offset_(offset), what_(what), error_(error) {}

    bool ok() const { return ok_; }

    std::vector<std::uint32_t> card32s(std::size_t count) {
        std::vector<std::uint32_t> values;
        if (!take(count, 4)) return values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) values.push_back(x11WireRead32(reply_, offset_ + 4 * i));
        offset_ += 4 * count;
        return values;
    }
    std::vector<std::uint16_t> card16s(std::size_t count) {
        std::vector<std::uint16_t> values;
        if (!take(count, 2)) return values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) values.push_back(x11WireRead16(reply_, offset_ + 2 * i));
        offset_ += 2 * count;
        return values;
    }
    std::span<const std::uint8_t> bytes(std::size_t count) {
        if (!take(count, 1)) return {};
        const auto values = reply_.subspan(offset_, count);
        offset_ += count;
        return values;
    }

private:
    bool take(std::size_t count, std::size_t unit) {
        if (!ok_) return false;
        if (offset_ <= reply_.size() && count <= (reply_.size() - offset_) / unit) return true;
        ok_ = false;
        if (error_)
            *error_ = std::string("the X server's ") + what_ + " reply counts more entries than its " +
                      std::to_string(reply_.size()) + " bytes hold";
        return false;
    }

    std::span<const std::uint8_t> reply_;
    std::size_t offset_;
    const char* what_;
    std::string* error_;
    bool ok_ = true;
};
} // namespace

X11WireBytes encodeRandRQueryVersion(std::uint8_t randr, std::uint32_t major, std::uint32_t minor) {
    return randrRequestHead(randr, randrQueryVersionRequest).card32(major).card32(minor).finish();
}

X11WireBytes encodeRandRSelectInput(std::uint8_t randr, std::uint32_t window, std::uint16_t enable) {
    return randrRequestHead(randr, randrSelectInputRequest).card32(window).card16(enable).card16(0).finish();
}

X11WireBytes encodeRandRGetScreenSizeRange(std::uint8_t randr, std::uint32_t window) {
    return randrRequestOn(randr, randrGetScreenSizeRangeRequest, window);
}

X11WireBytes encodeRandRSetScreenSize(std::uint8_t randr, std::uint32_t window, std::uint16_t width,
                                      std::uint16_t height, std::uint32_t widthInMillimetres,
                                      std::uint32_t heightInMillimetres) {
    return randrRequestHead(randr, randrSetScreenSizeRequest)
        .card32(window)
        .card16(width)
        .card16(height)
        .card32(widthInMillimetres)
        .card32(heightInMillimetres)
        .finish();
}

X11WireBytes encodeRandRGetScreenResources(std::uint8_t randr, std::uint32_t window, bool current) {
    return randrRequestOn(randr, current ? randrGetScreenResourcesCurrentRequest : randrGetScreenResourcesRequest,
                          window);
}

X11WireBytes encodeRandRGetOutputInfo(std::uint8_t randr, std::uint32_t output, std::uint32_t configTimestamp) {
    return randrRequestHead(randr, randrGetOutputInfoRequest).card32(output).card32(configTimestamp).finish();
}

X11WireBytes encodeRandRGetOutputProperty(std::uint8_t randr, std::uint32_t output, std::uint32_t property,
                                          std::uint32_t type, std::uint32_t longOffset, std::uint32_t longLength,
                                          bool remove, bool pending) {
    return randrRequestHead(randr, randrGetOutputPropertyRequest)
        .card32(output)
        .card32(property)
        .card32(type)
        .card32(longOffset)
        .card32(longLength)
        .byte(remove ? 1 : 0)
        .byte(pending ? 1 : 0)
        .card16(0)
        .finish();
}

X11WireBytes encodeRandRGetCrtcInfo(std::uint8_t randr, std::uint32_t crtc, std::uint32_t configTimestamp) {
    return randrRequestHead(randr, randrGetCrtcInfoRequest).card32(crtc).card32(configTimestamp).finish();
}

X11WireBytes encodeRandRSetCrtcConfig(std::uint8_t randr, std::uint32_t crtc, std::uint32_t timestamp,
                                      std::uint32_t configTimestamp, std::int16_t x, std::int16_t y, std::uint32_t mode,
                                      std::uint16_t rotation, std::span<const std::uint32_t> outputs) {
    auto writer = randrRequestHead(randr, randrSetCrtcConfigRequest);
    writer.card32(crtc)
        .card32(timestamp)
        .card32(configTimestamp)
        .card16(static_cast<std::uint16_t>(x))
        .card16(static_cast<std::uint16_t>(y))
        .card32(mode)
        .card16(rotation)
        .card16(0);
    for (const auto output : outputs) writer.card32(output);
    return writer.finish();
}

X11WireBytes encodeRandRGetCrtcGammaSize(std::uint8_t randr, std::uint32_t crtc) {
    return randrRequestOn(randr, randrGetCrtcGammaSizeRequest, crtc);
}

X11WireBytes encodeRandRGetCrtcGamma(std::uint8_t randr, std::uint32_t crtc) {
    return randrRequestOn(randr, randrGetCrtcGammaRequest, crtc);
}

X11WireBytes encodeRandRSetCrtcGamma(std::uint8_t randr, std::uint32_t crtc, std::span<const std::uint16_t> red,
                                     std::span<const std::uint16_t> green, std::span<const std::uint16_t> blue) {
    auto writer = randrRequestHead(randr, randrSetCrtcGammaRequest);
    writer.card32(crtc).card16(static_cast<std::uint16_t>(red.size())).card16(0);
    // Each ramp as long as red's, so that a shorter one never makes the request lie about its size.
    for (const auto ramp : {red, green, blue})
        for (std::size_t i = 0; i < red.size(); ++i) writer.card16(i < ramp.size() ? ramp[i] : 0);
    return writer.finish();
}

X11WireBytes encodeRandRGetOutputPrimary(std::uint8_t randr, std::uint32_t window) {
    return randrRequestOn(randr, randrGetOutputPrimaryRequest, window);
}

std::optional<RandRQueryVersionReply> decodeRandRQueryVersionReply(std::span<const std::uint8_t> reply,
                                                                   std::string* error) {
    if (!x11CheckReply(reply, "RRQueryVersion", error)) return std::nullopt;
    return RandRQueryVersionReply{x11WireRead32(reply, 8), x11WireRead32(reply, 12)};
}

std::optional<RandRScreenSizeRangeReply> decodeRandRScreenSizeRangeReply(std::span<const std::uint8_t> reply,
                                                                         std::string* error) {
    if (!x11CheckReply(reply, "RRGetScreenSizeRange", error)) return std::nullopt;
    return RandRScreenSizeRangeReply{x11WireRead16(reply, 8), x11WireRead16(reply, 10), x11WireRead16(reply, 12),
                                     x11WireRead16(reply, 14)};
}

std::optional<RandRScreenResourcesReply> decodeRandRScreenResourcesReply(std::span<const std::uint8_t> reply,
                                                                         std::string* error) {
    if (!x11CheckReply(reply, "RRGetScreenResources", error)) return std::nullopt;
    RandRScreenResourcesReply result;
    result.timestamp = x11WireRead32(reply, 8);
    result.configTimestamp = x11WireRead32(reply, 12);
    const std::size_t crtcCount = x11WireRead16(reply, 16);
    const std::size_t outputCount = x11WireRead16(reply, 18);
    const std::size_t modeCount = x11WireRead16(reply, 20);
    const std::size_t namesLength = x11WireRead16(reply, 22);
    RandRReplyReader reader(reply, 32, "RRGetScreenResources", error);
    result.crtcs = reader.card32s(crtcCount);
    result.outputs = reader.card32s(outputCount);
    const auto modes = reader.bytes(modeCount * randrModeInfoSize);
    const auto names = reader.bytes(namesLength);
    if (!reader.ok()) return std::nullopt;
    // The names follow one another in the modes' order; a name longer than what is left is cut.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < modeCount; ++i) {
        const auto mode = modes.subspan(i * randrModeInfoSize, randrModeInfoSize);
        const std::size_t length = std::min<std::size_t>(x11WireRead16(mode, 26), names.size() - offset);
        result.modes.push_back({x11WireRead32(mode, 0),
                                std::string(names.begin() + offset, names.begin() + offset + length),
                                x11WireRead16(mode, 4), x11WireRead16(mode, 6), x11WireRead32(mode, 8),
                                x11WireRead16(mode, 16), x11WireRead16(mode, 24), x11WireRead32(mode, 28)});
        offset += length;
    }
    return result;
}

std::optional<RandROutputInfoReply> decodeRandROutputInfoReply(std::span<const std::uint8_t> reply,
                                                               std::string* error) {
    if (!x11CheckReply(reply, "RRGetOutputInfo", error)) return std::nullopt;
    constexpr std::size_t fixedPart = 36;
    if (reply.size() < fixedPart) {
        if (error) *error = "the X server's RRGetOutputInfo reply is shorter than its fixed part";
        return std::nullopt;
    }
    RandROutputInfoReply result;
    result.status = reply[1];
    result.timestamp = x11WireRead32(reply, 8);
    result.crtc = x11WireRead32(reply, 12);
    result.widthInMillimetres = x11WireRead32(reply, 16);
    result.heightInMillimetres = x11WireRead32(reply, 20);
    result.connection = reply[24];
    result.subpixelOrder = reply[25];
    result.preferredModeCount = x11WireRead16(reply, 30);
    RandRReplyReader reader(reply, fixedPart, "RRGetOutputInfo", error);
    result.crtcs = reader.card32s(x11WireRead16(reply, 26));
    result.modes = reader.card32s(x11WireRead16(reply, 28));
    result.clones = reader.card32s(x11WireRead16(reply, 32));
    const auto name = reader.bytes(x11WireRead16(reply, 34));
    if (!reader.ok()) return std::nullopt;
    result.name.assign(name.begin(), name.end());
    return result;
}

std::optional<RandROutputPropertyReply> decodeRandROutputPropertyReply(std::span<const std::uint8_t> reply,
                                                                       std::string* error) {
    if (!x11CheckReply(reply, "RRGetOutputProperty", error)) return std::nullopt;
    RandROutputPropertyReply result;
    result.format = reply[1];
    if (result.format != 0 && result.format != 8 && result.format != 16 && result.format != 32) {
        if (error) *error = "the X server's RRGetOutputProperty reply has the format " + std::to_string(result.format);
        return std::nullopt;
    }
    result.type = x11WireRead32(reply, 8);
    result.bytesAfter = x11WireRead32(reply, 12);
    result.itemCount = x11WireRead32(reply, 16);
    RandRReplyReader reader(reply, 32, "RRGetOutputProperty", error);
    // A count whose bytes could not fit in any reply is refused like one that does not fit this one.
    const std::uint64_t dataLength = std::uint64_t{result.itemCount} * (result.format / 8u);
    const auto data = reader.bytes(dataLength > reply.size() ? reply.size() + 1 : static_cast<std::size_t>(dataLength));
    if (!reader.ok()) return std::nullopt;
    result.data.assign(data.begin(), data.end());
    return result;
}

std::optional<RandRCrtcInfoReply> decodeRandRCrtcInfoReply(std::span<const std::uint8_t> reply, std::string* error) {
    if (!x11CheckReply(reply, "RRGetCrtcInfo", error)) return std::nullopt;
    RandRCrtcInfoReply result;
    result.status = reply[1];
    result.timestamp = x11WireRead32(reply, 8);
    result.x = static_cast<std::int16_t>(x11WireRead16(reply, 12));
    result.y = static_cast<std::int16_t>(x11WireRead16(reply, 14));
    result.width = x11WireRead16(reply, 16);
    result.height = x11WireRead16(reply, 18);
    result.mode = x11WireRead32(reply, 20);
    result.rotation = x11WireRead16(reply, 24);
    result.rotations = x11WireRead16(reply, 26);
    RandRReplyReader reader(reply, 32, "RRGetCrtcInfo", error);
    result.outputs = reader.card32s(x11WireRead16(reply, 28));
    result.possibleOutputs = reader.card32s(x11WireRead16(reply, 30));
    if (!reader.ok()) return std::nullopt;
    return result;
}

std::optional<RandRSetCrtcConfigReply> decodeRandRSetCrtcConfigReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error) {
    if (!x11CheckReply(reply, "RRSetCrtcConfig", error)) return std::nullopt;
    return RandRSetCrtcConfigReply{reply[1], x11WireRead32(reply, 8)};
}

std::optional<RandRCrtcGammaSizeReply> decodeRandRCrtcGammaSizeReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error) {
    if (!x11CheckReply(reply, "RRGetCrtcGammaSize", error)) return std::nullopt;
    return RandRCrtcGammaSizeReply{x11WireRead16(reply, 8)};
}

std::optional<RandRCrtcGammaReply> decodeRandRCrtcGammaReply(std::span<const std::uint8_t> reply, std::string* error) {
    if (!x11CheckReply(reply, "RRGetCrtcGamma", error)) return std::nullopt;
    const std::size_t size = x11WireRead16(reply, 8);
    RandRReplyReader reader(reply, 32, "RRGetCrtcGamma", error);
    RandRCrtcGammaReply result;
    result.red = reader.card16s(size);
    result.green = reader.card16s(size);
    result.blue = reader.card16s(size);
    if (!reader.ok()) return std::nullopt;
    return result;
}

std::optional<RandROutputPrimaryReply> decodeRandROutputPrimaryReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error) {
    if (!x11CheckReply(reply, "RRGetOutputPrimary", error)) return std::nullopt;
    return RandROutputPrimaryReply{x11WireRead32(reply, 8)};
}

} // namespace ulvo::platform
