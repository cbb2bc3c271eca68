#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ulvo::platform {

// What a monitor says about itself in the base block of its EDID.
struct EdidInfo {
    // The packed manufacturer identifier, bytes 8-9 read big-endian; this is
    // the number the display list reports as the vendor.
    std::uint16_t vendorNumber = 0;
    // The three letters packed in vendorNumber ("DEL", "SAM"); a five-bit
    // value outside 1-26 shows as "?".
    std::string manufacturerID;
    // Bytes 10-11 read little-endian.
    std::uint16_t productCode = 0;
    // Bytes 12-15 read little-endian; 0 when the monitor gives none.
    std::uint32_t serialNumber = 0;
    // The monitor name descriptor (tag 0xFC), trimmed; nothing when absent.
    std::optional<std::string> monitorName;
    // The serial number text descriptor (tag 0xFF), trimmed; nothing when absent.
    std::optional<std::string> serialText;

    bool operator==(const EdidInfo&) const = default;
};

inline constexpr std::size_t edidBlockLength = 128;

// True when the bytes start with the EDID header 00 FF FF FF FF FF FF 00.
bool hasEdidHeader(std::span<const std::uint8_t> bytes);

// Decodes an EDID base block. Nothing when the bytes are shorter than one
// block, lack the header, or the block's checksum (all 128 bytes summing to 0
// modulo 256) does not hold. Bytes beyond the base block are ignored.
std::optional<EdidInfo> parseEdid(std::span<const std::uint8_t> bytes);

// The three letters of a packed manufacturer identifier.
std::string edidManufacturerLetters(std::uint16_t vendorNumber);

} // namespace ulvo::platform
