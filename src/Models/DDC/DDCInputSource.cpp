/*
 * Maps raw input values to named sources and their display texts, falling back to the number
 * itself for values outside the table.
 */
#include "Models/DDC/DDCInputSource.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

std::optional<DDCInputSource> ddcInputSourceFromRawValue(std::uint16_t rawValue) {
    return caseWithUnderlyingValue(ddcInputSourceAllCases, rawValue);
}

std::string label(DDCInputSource source) {
    switch (source) {
    case DDCInputSource::vga1: return "VGA-1";
    case DDCInputSource::dvi1: return "DVI-1";
    case DDCInputSource::displayPort1: return "DisplayPort-1";
    case DDCInputSource::displayPort2: return "DisplayPort-2";
    case DDCInputSource::hdmi1: return "HDMI-1";
    case DDCInputSource::hdmi2: return "HDMI-2";
    case DDCInputSource::usbC: return "USB-C";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "";
}

std::string ddcInputSourceLabel(std::uint16_t rawValue) {
    // 17 gives "HDMI-1"; 5 is not listed and gives "값 5".
    if (const auto source = ddcInputSourceFromRawValue(rawValue)) {
        return label(*source);
    }
    return "값 " + std::to_string(rawValue);
}

} // namespace ulvo
