#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ulvo::platform {

// What a monitor says about itself in its EDID: the base block, and the
// display descriptors of its CTA extension blocks.
struct EdidInfo {
    // The packed manufacturer identifier, bytes 8-9 read big-endian; this is
    // the number the display list reports as the vendor.
    std::uint16_t vendorNumber = 0;
    // The three letters packed in vendorNumber ("DEL", "SAM"); a five-bit
    // value of 0 shows as '@' (as edid-decode prints it), one of 27-31 as
    // '?'.
    std::string manufacturerID;
    // Bytes 10-11 read little-endian.
    std::uint16_t productCode = 0;
    // Bytes 12-15 read little-endian, as stored (placeholders included; see
    // identitySerialNumber for the number the display list reports).
    std::uint32_t serialNumber = 0;
    // The monitor name descriptors (tag 0xFC) of the base block, each
    // trimmed, joined in order with nothing between them (a long name is
    // split over several descriptors); when the base block has none, those
    // of the CTA extension blocks, joined the same way; nothing when absent
    // or blank.
    std::optional<std::string> monitorName;
    // The first serial text descriptor (tag 0xFF), trimmed: from the base
    // block, else from the first extension block that has one; nothing when
    // absent or blank.
    std::optional<std::string> serialText;
    // Whether the serial text came from the base block.
    bool serialTextInBaseBlock = false;
    // Whether the base block's bytes sum to 0 modulo 256. A monitor with a
    // wrong checksum still says who it is, so the fields above are read all
    // the same; diagnostics may mention it.
    bool baseBlockChecksumValid = true;

    // The serial number the display list reports:
    // - the numeric serial when it is not a placeholder;
    // - else, when there is a serial text, edidSerialNumberFromText of it;
    // - else 0 (no serial).
    std::uint32_t identitySerialNumber() const;
    // The name the display list reports: the monitor name, else the
    // manufacturer letters and the product code as four upper-case hex
    // digits ("AOC 0236"). Never the connector, so that a monitor keeps its
    // name, and what is saved under it, on another port.
    std::string displayName() const;

    bool operator==(const EdidInfo&) const = default;
};

inline constexpr std::size_t edidBlockLength = 128;

// True when the bytes start with the EDID header 00 FF FF FF FF FF FF 00.
bool hasEdidHeader(std::span<const std::uint8_t> bytes);

// Decodes an EDID. Nothing when the bytes are shorter than one block or lack
// the header; a wrong checksum keeps the fields (see baseBlockChecksumValid).
// A display descriptor is an 18-byte slot whose first two bytes (the pixel
// clock of a timing) are zero; its reserved bytes 2 and 4 are not checked, as
// real monitors set them. Text is the slot's bytes 5-17 up to a line feed,
// with non-printable bytes (0xFF and 0x00 padding among them) dropped and
// spaces trimmed at both ends; a slot with nothing left is absent. A name's
// bytes are read as their low seven bits, as some monitors set bit 7 in
// them (0xA0 is a space); a serial text's bytes above 0x7F are dropped, so
// that the number derived from it stays what it was. CTA extension blocks
// (tag 0x02; as many as byte 126 announces and the bytes hold) have their
// descriptors in the slots from the offset in their byte 2 (after the data
// blocks) to the checksum.
std::optional<EdidInfo> parseEdid(std::span<const std::uint8_t> bytes);

// The three letters of a packed manufacturer identifier.
std::string edidManufacturerLetters(std::uint16_t vendorNumber);

// Serial numbers that many units of one model share, so that they tell
// nothing apart: 0, 1, 0x01010101, 0xFFFFFFFF and 0x12345678.
bool isPlaceholderEdidSerialNumber(std::uint32_t serialNumber);

// The serial number derived from a (trimmed) serial text: the 32-bit FNV-1a
// hash of its bytes (offset basis 0x811C9DC5, prime 0x01000193), except that
// a hash of 0 becomes 0x811C9DC5 (the hash of the empty text, which is never
// a serial text), so that the result is never "no serial". Saved settings
// are keyed on it: this derivation must never change.
std::uint32_t edidSerialNumberFromText(std::string_view serialText);

// The serial number the display list reports for raw EDID bytes: as
// EdidInfo::identitySerialNumber when the bytes parse; for a fragment that
// holds only the header and the numbers (16 to 127 bytes), the numeric serial
// unless it is a placeholder; else 0.
std::uint32_t edidIdentitySerialNumber(std::span<const std::uint8_t> bytes);

} // namespace ulvo::platform
