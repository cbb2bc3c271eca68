#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Linux/X11/RandRScreenState.h"
#include "Platform/Linux/X11/X11WireProtocol.h"

namespace ulvo::platform {

// The RandR requests the display, gamma and colour-table stand-ins make, and their replies, as
// bytes (see X11WireProtocol.h for the rules every encoder and decoder keeps). Each request
// names the extension's major opcode, which the server gave in its QueryExtension reply.

// The event types RandR adds, as offsets from the extension's first event.
inline constexpr std::uint8_t randrScreenChangeNotifyEvent = 0;
inline constexpr std::uint8_t randrNotifyEvent = 1;

// What RRSelectInput asks to hear of.
inline constexpr std::uint16_t randrScreenChangeNotifyMask = 1;
inline constexpr std::uint16_t randrCrtcChangeNotifyMask = 2;
inline constexpr std::uint16_t randrOutputChangeNotifyMask = 4;
inline constexpr std::uint16_t randrOutputPropertyNotifyMask = 8;

// The current time, where a request takes a timestamp.
inline constexpr std::uint32_t x11CurrentTime = 0;
// Any type, where GetOutputProperty takes one.
inline constexpr std::uint32_t x11AnyPropertyType = 0;

X11WireBytes encodeRandRQueryVersion(std::uint8_t randr, std::uint32_t major, std::uint32_t minor);
X11WireBytes encodeRandRSelectInput(std::uint8_t randr, std::uint32_t window, std::uint16_t enable);
X11WireBytes encodeRandRGetScreenSizeRange(std::uint8_t randr, std::uint32_t window);
X11WireBytes encodeRandRSetScreenSize(std::uint8_t randr, std::uint32_t window, std::uint16_t width,
                                      std::uint16_t height, std::uint32_t widthInMillimetres,
                                      std::uint32_t heightInMillimetres);
// GetScreenResourcesCurrent when `current`, which does not make the server probe the hardware.
X11WireBytes encodeRandRGetScreenResources(std::uint8_t randr, std::uint32_t window, bool current);
X11WireBytes encodeRandRGetOutputInfo(std::uint8_t randr, std::uint32_t output, std::uint32_t configTimestamp);
X11WireBytes encodeRandRGetOutputProperty(std::uint8_t randr, std::uint32_t output, std::uint32_t property,
                                          std::uint32_t type, std::uint32_t longOffset, std::uint32_t longLength,
                                          bool remove, bool pending);
X11WireBytes encodeRandRGetCrtcInfo(std::uint8_t randr, std::uint32_t crtc, std::uint32_t configTimestamp);
X11WireBytes encodeRandRSetCrtcConfig(std::uint8_t randr, std::uint32_t crtc, std::uint32_t timestamp,
                                      std::uint32_t configTimestamp, std::int16_t x, std::int16_t y, std::uint32_t mode,
                                      std::uint16_t rotation, std::span<const std::uint32_t> outputs);
X11WireBytes encodeRandRGetCrtcGammaSize(std::uint8_t randr, std::uint32_t crtc);
X11WireBytes encodeRandRGetCrtcGamma(std::uint8_t randr, std::uint32_t crtc);
// The three ramps must be of one size (`red`'s is sent).
X11WireBytes encodeRandRSetCrtcGamma(std::uint8_t randr, std::uint32_t crtc, std::span<const std::uint16_t> red,
                                     std::span<const std::uint16_t> green, std::span<const std::uint16_t> blue);
X11WireBytes encodeRandRGetOutputPrimary(std::uint8_t randr, std::uint32_t window);

struct RandRQueryVersionReply {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool operator==(const RandRQueryVersionReply&) const = default;
};
std::optional<RandRQueryVersionReply> decodeRandRQueryVersionReply(std::span<const std::uint8_t> reply,
                                                                   std::string* error);

struct RandRScreenSizeRangeReply {
    std::uint16_t minWidth = 0;
    std::uint16_t minHeight = 0;
    std::uint16_t maxWidth = 0;
    std::uint16_t maxHeight = 0;
    bool operator==(const RandRScreenSizeRangeReply&) const = default;
};
std::optional<RandRScreenSizeRangeReply> decodeRandRScreenSizeRangeReply(std::span<const std::uint8_t> reply,
                                                                         std::string* error);

// GetScreenResources and GetScreenResourcesCurrent answer alike. Each mode carries its name,
// cut from the names that follow the modes in their order.
struct RandRScreenResourcesReply {
    std::uint32_t timestamp = 0;
    std::uint32_t configTimestamp = 0;
    std::vector<std::uint32_t> crtcs;
    std::vector<std::uint32_t> outputs;
    std::vector<RandRMode> modes;
    bool operator==(const RandRScreenResourcesReply&) const = default;
};
std::optional<RandRScreenResourcesReply> decodeRandRScreenResourcesReply(std::span<const std::uint8_t> reply,
                                                                         std::string* error);

struct RandROutputInfoReply {
    std::uint8_t status = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t crtc = 0;
    std::uint32_t widthInMillimetres = 0;
    std::uint32_t heightInMillimetres = 0;
    // 0 connected, 1 disconnected, 2 unknown.
    std::uint8_t connection = 1;
    std::uint8_t subpixelOrder = 0;
    std::vector<std::uint32_t> crtcs;
    std::vector<std::uint32_t> modes;
    std::uint16_t preferredModeCount = 0;
    std::vector<std::uint32_t> clones;
    std::string name;
    bool operator==(const RandROutputInfoReply&) const = default;
};
std::optional<RandROutputInfoReply> decodeRandROutputInfoReply(std::span<const std::uint8_t> reply, std::string* error);

struct RandROutputPropertyReply {
    std::uint8_t format = 0;
    std::uint32_t type = 0;
    std::uint32_t bytesAfter = 0;
    std::uint32_t itemCount = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const RandROutputPropertyReply&) const = default;
};
std::optional<RandROutputPropertyReply> decodeRandROutputPropertyReply(std::span<const std::uint8_t> reply,
                                                                       std::string* error);

struct RandRCrtcInfoReply {
    std::uint8_t status = 0;
    std::uint32_t timestamp = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t mode = 0;
    std::uint16_t rotation = 0;
    std::uint16_t rotations = 0;
    std::vector<std::uint32_t> outputs;
    std::vector<std::uint32_t> possibleOutputs;
    bool operator==(const RandRCrtcInfoReply&) const = default;
};
std::optional<RandRCrtcInfoReply> decodeRandRCrtcInfoReply(std::span<const std::uint8_t> reply, std::string* error);

struct RandRSetCrtcConfigReply {
    // 0 success; otherwise the server refused (invalid time or configuration, failed).
    std::uint8_t status = 0;
    std::uint32_t timestamp = 0;
    bool operator==(const RandRSetCrtcConfigReply&) const = default;
};
std::optional<RandRSetCrtcConfigReply> decodeRandRSetCrtcConfigReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error);

struct RandRCrtcGammaSizeReply {
    std::uint16_t size = 0;
    bool operator==(const RandRCrtcGammaSizeReply&) const = default;
};
std::optional<RandRCrtcGammaSizeReply> decodeRandRCrtcGammaSizeReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error);

struct RandRCrtcGammaReply {
    std::vector<std::uint16_t> red;
    std::vector<std::uint16_t> green;
    std::vector<std::uint16_t> blue;
    bool operator==(const RandRCrtcGammaReply&) const = default;
};
std::optional<RandRCrtcGammaReply> decodeRandRCrtcGammaReply(std::span<const std::uint8_t> reply, std::string* error);

struct RandROutputPrimaryReply {
    std::uint32_t output = 0;
    bool operator==(const RandROutputPrimaryReply&) const = default;
};
std::optional<RandROutputPrimaryReply> decodeRandROutputPrimaryReply(std::span<const std::uint8_t> reply,
                                                                     std::string* error);

} // namespace ulvo::platform
