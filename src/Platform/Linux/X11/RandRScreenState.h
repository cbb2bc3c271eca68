#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::platform {

// The X screen's RandR configuration as read at one moment: what the display
// stand-in answers from. Identifiers are the server's XIDs.
struct RandRMode {
    std::uint32_t id = 0;
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t dotClock = 0; // Hz
    std::uint32_t hTotal = 0;
    std::uint32_t vTotal = 0;
    std::uint64_t flags = 0; // RandR mode flags (RR_Interlace, RR_DoubleScan, ...)
    bool operator==(const RandRMode&) const = default;
};

// RandR mode flags this code looks at.
inline constexpr std::uint64_t randrInterlaceFlag = 0x00000010;
inline constexpr std::uint64_t randrDoubleScanFlag = 0x00000020;

struct RandROutput {
    std::uint32_t id = 0;
    std::string name;
    // RandR's connection state: 0 connected, 1 disconnected, 2 unknown.
    int connection = 1;
    std::uint32_t crtc = 0; // 0: none
    std::vector<std::uint32_t> modes;
    // The first `preferredModeCount` entries of `modes` are preferred.
    int preferredModeCount = 0;
    // The "EDID" output property; empty when the output has none.
    std::vector<std::uint8_t> edid;
    bool operator==(const RandROutput&) const = default;
};

struct RandRCrtc {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mode = 0; // 0: off
    std::uint16_t rotation = 1;
    std::vector<std::uint32_t> outputs;
    bool operator==(const RandRCrtc&) const = default;
};

struct RandRScreenState {
    std::vector<RandROutput> outputs; // in the server's order
    std::vector<RandRCrtc> crtcs;
    std::vector<RandRMode> modes;
    std::uint32_t primaryOutput = 0; // 0: none set
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t screenWidthMillimetres = 0;
    std::int32_t screenHeightMillimetres = 0;
    std::int32_t minimumScreenWidth = 0;
    std::int32_t minimumScreenHeight = 0;
    std::int32_t maximumScreenWidth = 0;
    std::int32_t maximumScreenHeight = 0;
    bool operator==(const RandRScreenState&) const = default;

    const RandROutput* output(std::uint32_t id) const;
    const RandRCrtc* crtc(std::uint32_t id) const;
    const RandRMode* mode(std::uint32_t id) const;
};

} // namespace ulvo::platform
