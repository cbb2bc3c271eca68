#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ulvo {

// The input sources the system names itself; the raw value is the value of VCP code 0x60.
enum class DDCInputSource : std::uint16_t {
    vga1 = 1,
    dvi1 = 3,
    displayPort1 = 15,
    displayPort2 = 16,
    hdmi1 = 17,
    hdmi2 = 18,
    usbC = 27,
};

inline constexpr std::array<DDCInputSource, 7> ddcInputSourceAllCases{
    DDCInputSource::vga1,  DDCInputSource::dvi1,  DDCInputSource::displayPort1, DDCInputSource::displayPort2,
    DDCInputSource::hdmi1, DDCInputSource::hdmi2, DDCInputSource::usbC,
};

constexpr std::uint16_t rawValue(DDCInputSource source) {
    return static_cast<std::uint16_t>(source);
}

std::optional<DDCInputSource> ddcInputSourceFromRawValue(std::uint16_t rawValue);

// "HDMI-1" and the like for the named sources.
std::string label(DDCInputSource source);

// The label of the named source with this value, else "값 " and the value in decimal.
std::string ddcInputSourceLabel(std::uint16_t rawValue);

} // namespace ulvo
