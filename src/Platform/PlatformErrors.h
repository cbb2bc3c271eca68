#pragma once

#include <cstdint>

namespace ulvo::platform {

// Results of display calls (display list, modes, configuration, gamma). The
// values follow the display service's error codes so that callers can show the same
// numbers the original platform reported.
struct DisplayErrorCode {
    static constexpr std::int32_t success = 0;
    static constexpr std::int32_t failure = 1000;
    static constexpr std::int32_t illegalArgument = 1001;
    static constexpr std::int32_t invalidConnection = 1002;
    static constexpr std::int32_t cannotComplete = 1004;
    static constexpr std::int32_t notImplemented = 1006;
    static constexpr std::int32_t rangeCheck = 1007;
    static constexpr std::int32_t typeCheck = 1008;
    static constexpr std::int32_t invalidOperation = 1010;
    static constexpr std::int32_t noneAvailable = 1011;
};

// Results of backlight service calls. The values follow the backlight service's return codes
// (0xE00002xx as signed 32-bit numbers).
struct BacklightResultCode {
    static constexpr std::int32_t success = 0;
    static constexpr std::int32_t error = static_cast<std::int32_t>(0xE00002BCu);
    static constexpr std::int32_t noMemory = static_cast<std::int32_t>(0xE00002BDu);
    static constexpr std::int32_t noDevice = static_cast<std::int32_t>(0xE00002C0u);
    static constexpr std::int32_t badArgument = static_cast<std::int32_t>(0xE00002C2u);
    static constexpr std::int32_t unsupported = static_cast<std::int32_t>(0xE00002C7u);
    static constexpr std::int32_t notPermitted = static_cast<std::int32_t>(0xE00002E2u);
    static constexpr std::int32_t notResponding = static_cast<std::int32_t>(0xE00002EDu);
    static constexpr std::int32_t notFound = static_cast<std::int32_t>(0xE00002F0u);
};

} // namespace ulvo::platform
