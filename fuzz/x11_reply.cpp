// What an X server sends the command line's RandR conversation: the setup reply, then replies,
// errors and events framed by their heads, each reply decoded as every reply the conversation
// reads. A server is outside input; nothing it sends may be read past its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11TraySelection.h"
#include "Platform/Linux/X11/X11WireProtocol.h"

namespace {

using ulvo::fuzz::require;
namespace wire = ulvo::platform;

void checkSetupReply(std::span<const std::uint8_t> bytes) {
    std::string error;
    const auto size = wire::x11SetupReplySize(bytes, &error);
    const auto reply = wire::decodeX11SetupReply(bytes, &error);
    if (!reply) {
        require(!error.empty(), "a refused setup reply says why");
        return;
    }
    require(size && *size == bytes.size(), "a setup reply is decoded only when its length is what arrived");
    // Each screen takes at least 40 bytes of what arrived.
    require(reply->screens.size() * 40 <= bytes.size(), "no screen is made of bytes that did not arrive");
}

// Every decoder on one message; what a decoded list holds must have come from its bytes.
void checkReplyDecoders(std::span<const std::uint8_t> message) {
    std::string error;
    const std::size_t body = message.size() >= 32 ? message.size() - 32 : 0;
    if (const auto resources = wire::decodeRandRScreenResourcesReply(message, &error)) {
        std::size_t names = 0;
        for (const auto& mode : resources->modes) names += mode.name.size();
        require(4 * (resources->crtcs.size() + resources->outputs.size()) + 32 * resources->modes.size() + names <=
                    body,
                "the screen resources hold only what the reply carried");
    }
    if (const auto info = wire::decodeRandROutputInfoReply(message, &error))
        require(36 + 4 * (info->crtcs.size() + info->modes.size() + info->clones.size()) + info->name.size() <=
                    message.size(),
                "the output info holds only what the reply carried");
    if (const auto crtc = wire::decodeRandRCrtcInfoReply(message, &error))
        require(4 * (crtc->outputs.size() + crtc->possibleOutputs.size()) <= body,
                "the CRTC info holds only what the reply carried");
    if (const auto property = wire::decodeRandROutputPropertyReply(message, &error))
        require(property->data.size() <= body, "the property's data is only what the reply carried");
    if (const auto gamma = wire::decodeRandRCrtcGammaReply(message, &error))
        require(gamma->red.size() == gamma->green.size() && gamma->green.size() == gamma->blue.size() &&
                    6 * gamma->red.size() <= body,
                "the three ramps are of one size and came from the reply");
    wire::decodeX11QueryExtensionReply(message, &error);
    wire::decodeX11InternAtomReply(message, &error);
    wire::decodeX11GetGeometryReply(message, &error);
    wire::decodeX11QueryPointerReply(message, &error);
    wire::decodeRandRQueryVersionReply(message, &error);
    wire::decodeRandRScreenSizeRangeReply(message, &error);
    wire::decodeRandRSetCrtcConfigReply(message, &error);
    wire::decodeRandRCrtcGammaSizeReply(message, &error);
    wire::decodeRandROutputPrimaryReply(message, &error);
    // An event read as a system tray's announcement (the interface reads Qt's X events so).
    wire::X11TraySelection::isManagerMessageFor(message.data(), message.size(), 1, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkSetupReply(bytes);
    // The same bytes as the stream after the setup: frame message after message as a reader
    // does, each a copy of exactly its bytes so that a read past one is caught.
    std::size_t offset = 0;
    while (bytes.size() - offset >= wire::x11MessageHeadSize) {
        std::string error;
        const auto length = wire::x11MessageSize(bytes.subspan(offset), &error);
        if (!length) {
            require(!error.empty(), "an oversized message is refused with a reason");
            break;
        }
        require(*length >= wire::x11MessageHeadSize && *length <= wire::x11LongestMessage,
                "a message is a head or more, never more than the longest accepted");
        if (*length > bytes.size() - offset) break;
        const std::vector<std::uint8_t> message(bytes.begin() + offset, bytes.begin() + offset + *length);
        wire::x11MessageOf(message);
        checkReplyDecoders(message);
        offset += *length;
    }
    // Every message as a reply of exactly its size, whatever its head says.
    checkReplyDecoders(bytes);
    return 0;
}
