/*
 * Supplies the fixed list of monitor codes a dump walks through, and the text form of a code byte.
 * The list pairs each code with the English label that dump entries copy, so its order and wording
 * show up directly in reports. The hex text becomes the entry's code field.
 */
#include "Models/DDC/Dump/VCPDumpCode.h"

namespace ulvo {

const std::vector<VCPDumpCode>& VCPDumpCode::curatedDumpOrder() {
    // Built on the first call and shared by later ones, so callers can hold the reference without
    // copying. C++ makes this first initialisation thread-safe.
    static const std::vector<VCPDumpCode> order{
        {DDCVCPCode::brightness, "Luminance / Brightness"},
        {DDCVCPCode::contrast, "Contrast"},
        {DDCVCPCode::backlightControl, "Backlight Control"},
        {DDCVCPCode::selectColorPreset, "Select Color Preset"},
        {DDCVCPCode::redGain, "Video Gain Red"},
        {DDCVCPCode::greenGain, "Video Gain Green"},
        {DDCVCPCode::blueGain, "Video Gain Blue"},
        {DDCVCPCode::activeControl, "Active Control"},
        {DDCVCPCode::inputSource, "Input Source"},
        {DDCVCPCode::audioVolume, "Audio Speaker Volume"},
        {DDCVCPCode::redBlackLevel, "Video Black Level Red"},
        {DDCVCPCode::greenBlackLevel, "Video Black Level Green"},
        {DDCVCPCode::blueBlackLevel, "Video Black Level Blue"},
        {DDCVCPCode::sharpness, "Sharpness"},
        {DDCVCPCode::audioMute, "Audio Mute"},
        {DDCVCPCode::horizontalFrequency, "Horizontal Frequency"},
        {DDCVCPCode::verticalFrequency, "Vertical Frequency"},
        {DDCVCPCode::flatPanelSubPixelLayout, "Flat Panel Sub-Pixel Layout"},
        {DDCVCPCode::displayTechnologyType, "Display Technology Type"},
        {DDCVCPCode::displayUsageTime, "Display Usage Time"},
        {DDCVCPCode::applicationEnableKey, "Application Enable Key"},
        {DDCVCPCode::displayControllerType, "Display Controller Type"},
        {DDCVCPCode::displayFirmwareLevel, "Display Firmware Level"},
        {DDCVCPCode::osdButtonControl, "OSD / Button Control"},
        {DDCVCPCode::osdLanguage, "OSD Language"},
        {DDCVCPCode::powerMode, "Power Mode"},
        {DDCVCPCode::displayApplication, "Display Application"},
        {DDCVCPCode::vcpVersion, "VCP Version"},
    };
    return order;
}

std::string VCPDumpCode::hex(std::uint8_t byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // The shift picks the high four bits and the mask the low four: 0x8D gives digits[8] and
    // digits[13], hence "0x8D". The leading std::string makes each + append a character; a bare
    // literal plus a char would be pointer arithmetic.
    return std::string("0x") + digits[byte >> 4] + digits[byte & 0xF];
}

} // namespace ulvo
