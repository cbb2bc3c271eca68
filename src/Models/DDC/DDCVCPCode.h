#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ulvo {

// The MCCS VCP codes the system knows; the raw value is the code byte on the wire.
enum class DDCVCPCode : std::uint8_t {
    brightness = 0x10,
    contrast = 0x12,
    backlightControl = 0x13,
    selectColorPreset = 0x14,
    redGain = 0x16,
    greenGain = 0x18,
    blueGain = 0x1A,
    activeControl = 0x52,
    inputSource = 0x60,
    audioVolume = 0x62,
    redBlackLevel = 0x6C,
    greenBlackLevel = 0x6E,
    blueBlackLevel = 0x70,
    sharpness = 0x87,
    audioMute = 0x8D,
    horizontalFrequency = 0xAC,
    verticalFrequency = 0xAE,
    flatPanelSubPixelLayout = 0xB2,
    displayTechnologyType = 0xB6,
    displayUsageTime = 0xC0,
    applicationEnableKey = 0xC6,
    displayControllerType = 0xC8,
    displayFirmwareLevel = 0xC9,
    osdButtonControl = 0xCA,
    osdLanguage = 0xCC,
    powerMode = 0xD6,
    displayApplication = 0xDC,
    vcpVersion = 0xDF,
};

// Every known code, in declaration order (which is ascending code order).
inline constexpr std::array<DDCVCPCode, 28> ddcVCPCodeAllCases{
    DDCVCPCode::brightness,
    DDCVCPCode::contrast,
    DDCVCPCode::backlightControl,
    DDCVCPCode::selectColorPreset,
    DDCVCPCode::redGain,
    DDCVCPCode::greenGain,
    DDCVCPCode::blueGain,
    DDCVCPCode::activeControl,
    DDCVCPCode::inputSource,
    DDCVCPCode::audioVolume,
    DDCVCPCode::redBlackLevel,
    DDCVCPCode::greenBlackLevel,
    DDCVCPCode::blueBlackLevel,
    DDCVCPCode::sharpness,
    DDCVCPCode::audioMute,
    DDCVCPCode::horizontalFrequency,
    DDCVCPCode::verticalFrequency,
    DDCVCPCode::flatPanelSubPixelLayout,
    DDCVCPCode::displayTechnologyType,
    DDCVCPCode::displayUsageTime,
    DDCVCPCode::applicationEnableKey,
    DDCVCPCode::displayControllerType,
    DDCVCPCode::displayFirmwareLevel,
    DDCVCPCode::osdButtonControl,
    DDCVCPCode::osdLanguage,
    DDCVCPCode::powerMode,
    DDCVCPCode::displayApplication,
    DDCVCPCode::vcpVersion,
};

// The codes a capability probe asks, in the order it asks them.
inline constexpr std::array<DDCVCPCode, 8> ddcVCPCodeProbeOrder{
    DDCVCPCode::brightness, DDCVCPCode::contrast,    DDCVCPCode::redGain,   DDCVCPCode::greenGain,
    DDCVCPCode::blueGain,   DDCVCPCode::audioVolume, DDCVCPCode::audioMute, DDCVCPCode::inputSource,
};

constexpr std::uint8_t rawValue(DDCVCPCode code) {
    return static_cast<std::uint8_t>(code);
}

// The known code with this byte; nothing for any byte the system does not know.
std::optional<DDCVCPCode> ddcVCPCodeFromRawValue(std::uint8_t rawValue);

// The Korean label shown for the code.
std::string label(DDCVCPCode code);

} // namespace ulvo
