/*
 * Decodes the 128-byte base block of an EDID into the monitor's identity. parseEdid turns away
 * short, headerless or wrongly summed blocks before it reads a field, then takes the numbers from
 * fixed bytes and scans the descriptors for the name and serial texts. The functions work only on
 * the bytes passed in and keep no state between calls.
 */
#include "Platform/Linux/Edid.h"

#include <algorithm>

namespace ulvo::platform {

namespace {
constexpr std::uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The text of a display descriptor: up to 13 bytes ended by a line feed and
// padded with spaces. Anything but printable ASCII becomes "?".
std::optional<std::string> descriptorText(std::span<const std::uint8_t> descriptor) {
    std::string text;
    // The first five bytes hold the zero marker, the tag and one more byte; the text fills the
    // remaining thirteen.
    for (std::size_t i = 5; i < 18; ++i) {
        const auto byte = descriptor[i];
        if (byte == 0x0A || byte == 0x00) break;
        text += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : '?';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const auto start = text.find_first_not_of(' ');
    // A blank text counts as absent, so the field stays unset and a later descriptor with the same
    // tag can still fill it.
    if (start == std::string::npos) return std::nullopt;
    return text.substr(start);
}
} // namespace

bool hasEdidHeader(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof header && std::equal(std::begin(header), std::end(header), bytes.begin());
}

std::string edidManufacturerLetters(std::uint16_t vendorNumber) {
    std::string letters;
    // Three five-bit groups, highest first: 0x10AC splits into 4, 5 and 12, which gives "DEL".
    for (int shift : {10, 5, 0}) {
        const int value = (vendorNumber >> shift) & 0x1F;
        letters += (value >= 1 && value <= 26) ? static_cast<char>('A' + value - 1) : '?';
    }
    return letters;
}

std::optional<EdidInfo> parseEdid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < edidBlockLength || !hasEdidHeader(bytes)) return std::nullopt;
    std::uint8_t sum = 0;
    // The cast back to eight bits makes the sum wrap at 256.
    for (std::size_t i = 0; i < edidBlockLength; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    if (sum != 0) return std::nullopt;

    EdidInfo info;
    info.vendorNumber = static_cast<std::uint16_t>((bytes[8] << 8) | bytes[9]);
    info.manufacturerID = edidManufacturerLetters(info.vendorNumber);
    info.productCode = static_cast<std::uint16_t>(bytes[10] | (bytes[11] << 8));
    // Each byte is widened before its shift, because a byte of 0x80 or more moved up by 24 would
    // not fit a signed int.
    info.serialNumber = static_cast<std::uint32_t>(bytes[12]) | (static_cast<std::uint32_t>(bytes[13]) << 8) |
                        (static_cast<std::uint32_t>(bytes[14]) << 16) | (static_cast<std::uint32_t>(bytes[15]) << 24);
    // Four 18-byte descriptors; a display descriptor starts with three zero
    // bytes, a detailed timing with a non-zero pixel clock.
    for (std::size_t offset = 54; offset + 18 <= 126; offset += 18) {
        const auto descriptor = bytes.subspan(offset, 18);
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[2] != 0) continue;
        if (descriptor[3] == 0xFC && !info.monitorName) info.monitorName = descriptorText(descriptor);
        if (descriptor[3] == 0xFF && !info.serialText) info.serialText = descriptorText(descriptor);
    }
    return info;
}

} // namespace ulvo::platform
