#include "Platform/Shared/Edid.h"

#include <algorithm>
#include <cstdio>

namespace ulvo::platform {

namespace {
constexpr std::uint8_t edidHeaderBytes[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::size_t edidDescriptorLength = 18;
constexpr std::uint8_t edidNameTag = 0xFC;
constexpr std::uint8_t edidSerialTextTag = 0xFF;
constexpr std::uint8_t ctaExtensionTag = 0x02;

std::uint32_t edidRawSerialNumber(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[12]) | (static_cast<std::uint32_t>(bytes[13]) << 8) |
           (static_cast<std::uint32_t>(bytes[14]) << 16) | (static_cast<std::uint32_t>(bytes[15]) << 24);
}

// How the bytes of a descriptor's text are read.
enum class EdidTextBytes {
    // Each byte as its low seven bits: some monitors set bit 7 in their
    // name's bytes (an Acer AL1714 writes 0xA0 for the space and 0xB4 for
    // the last '4').
    lowSevenBits,
    // Bytes above 0x7F dropped, as a serial text has always been read: the
    // number derived from it keys saved settings.
    asciiOnly,
};

// The printable bytes of a display descriptor's text, up to its line feed.
std::string edidDescriptorRawText(std::span<const std::uint8_t> descriptor, EdidTextBytes reading) {
    std::string text;
    for (std::size_t i = 5; i < edidDescriptorLength; ++i) {
        const auto byte =
            reading == EdidTextBytes::lowSevenBits ? static_cast<std::uint8_t>(descriptor[i] & 0x7F) : descriptor[i];
        if (byte == 0x0A) break;
        if (byte >= 0x20 && byte < 0x7F) text += static_cast<char>(byte);
    }
    return text;
}

std::optional<std::string> edidTrimmedText(const std::string& text) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string::npos) return std::nullopt;
    const auto end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

// Whether the slot at `offset` is a display descriptor with `tag`.
bool edidIsTaggedDescriptor(std::span<const std::uint8_t> block, std::size_t offset, std::uint8_t tag) {
    return block[offset] == 0 && block[offset + 1] == 0 && block[offset + 3] == tag;
}

// The trimmed serial text of the slot at `offset`, if it is a serial text
// descriptor and has text.
std::optional<std::string> edidSerialTextAt(std::span<const std::uint8_t> block, std::size_t offset) {
    if (!edidIsTaggedDescriptor(block, offset, edidSerialTextTag)) return std::nullopt;
    return edidTrimmedText(
        edidDescriptorRawText(block.subspan(offset, edidDescriptorLength), EdidTextBytes::asciiOnly));
}

// A monitor name split over several descriptors, joined in order. A space
// that ends or starts a part stays as one space between the parts.
class EdidNameParts {
public:
    void addSlot(std::span<const std::uint8_t> block, std::size_t offset) {
        if (!edidIsTaggedDescriptor(block, offset, edidNameTag)) return;
        const auto part =
            edidDescriptorRawText(block.subspan(offset, edidDescriptorLength), EdidTextBytes::lowSevenBits);
        const auto trimmed = edidTrimmedText(part);
        if (!trimmed) return;
        const bool spaced = !joined_.empty() && (joined_.back() == ' ' || part.front() == ' ');
        joined_ = edidTrimmedText(joined_).value_or("") + (spaced ? " " : "") + *trimmed;
        if (part.back() == ' ') joined_ += ' ';
    }

    std::optional<std::string> name() const { return edidTrimmedText(joined_); }

private:
    std::string joined_;
};

// Where the 18-byte slots of a CTA extension block start: byte 2 gives the
// offset after the data blocks; 0 or under 4 means there are none.
std::optional<std::size_t> edidCtaSlotsStart(std::span<const std::uint8_t> block) {
    if (block[0] != ctaExtensionTag) return std::nullopt;
    const std::size_t start = block[2];
    if (start < 4) return std::nullopt;
    return start;
}
} // namespace

bool hasEdidHeader(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof edidHeaderBytes &&
           std::equal(std::begin(edidHeaderBytes), std::end(edidHeaderBytes), bytes.begin());
}

std::string edidManufacturerLetters(std::uint16_t vendorNumber) {
    std::string letters;
    for (int shift : {10, 5, 0}) {
        const int value = (vendorNumber >> shift) & 0x1F;
        // 0 shows as '@', as edid-decode prints it. 27-31 (edid-decode's
        // '[' to '_') stay '?': a monitor with neither a name nor a serial
        // is saved under "<letters> <product>", and where '?' and '@' make
        // the same saved key, '_' would not.
        if (value == 0)
            letters += '@';
        else
            letters += value <= 26 ? static_cast<char>('A' + value - 1) : '?';
    }
    return letters;
}

bool isPlaceholderEdidSerialNumber(std::uint32_t serialNumber) {
    return serialNumber == 0 || serialNumber == 1 || serialNumber == 0x01010101u || serialNumber == 0xFFFFFFFFu ||
           serialNumber == 0x12345678u;
}

std::uint32_t edidSerialNumberFromText(std::string_view serialText) {
    constexpr std::uint32_t offsetBasis = 0x811C9DC5u;
    std::uint32_t hash = offsetBasis;
    for (unsigned char byte : serialText) {
        hash ^= byte;
        hash *= 0x01000193u;
    }
    return hash == 0 ? offsetBasis : hash;
}

std::uint32_t EdidInfo::identitySerialNumber() const {
    if (!isPlaceholderEdidSerialNumber(serialNumber)) return serialNumber;
    return serialText ? edidSerialNumberFromText(*serialText) : 0;
}

std::string EdidInfo::displayName() const {
    if (monitorName) return *monitorName;
    char product[5];
    std::snprintf(product, sizeof product, "%04X", static_cast<unsigned>(productCode));
    return manufacturerID + " " + product;
}

std::optional<EdidInfo> parseEdid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < edidBlockLength || !hasEdidHeader(bytes)) return std::nullopt;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < edidBlockLength; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);

    EdidInfo info;
    info.baseBlockChecksumValid = sum == 0;
    info.vendorNumber = static_cast<std::uint16_t>((bytes[8] << 8) | bytes[9]);
    info.manufacturerID = edidManufacturerLetters(info.vendorNumber);
    info.productCode = static_cast<std::uint16_t>(bytes[10] | (bytes[11] << 8));
    info.serialNumber = edidRawSerialNumber(bytes);
    // Four 18-byte slots; a detailed timing has a non-zero pixel clock.
    EdidNameParts baseName;
    for (std::size_t offset = 54; offset + edidDescriptorLength <= 126; offset += edidDescriptorLength) {
        baseName.addSlot(bytes, offset);
        if (!info.serialText) info.serialText = edidSerialTextAt(bytes, offset);
    }
    info.serialTextInBaseBlock = info.serialText.has_value();
    // The slots of CTA extension blocks end before the block's checksum.
    EdidNameParts extensionName;
    const std::size_t extensions = bytes[126];
    for (std::size_t index = 1; index <= extensions; ++index) {
        if (bytes.size() < (index + 1) * edidBlockLength) break;
        const auto block = bytes.subspan(index * edidBlockLength, edidBlockLength);
        const auto start = edidCtaSlotsStart(block);
        if (!start) continue;
        for (std::size_t offset = *start; offset + edidDescriptorLength <= edidBlockLength - 1;
             offset += edidDescriptorLength) {
            extensionName.addSlot(block, offset);
            if (!info.serialText) info.serialText = edidSerialTextAt(block, offset);
        }
    }
    // A name in the base block is what the monitor has always been known
    // by, and without a serial number its identity: an extension block's
    // name counts only when the base block has none.
    info.monitorName = baseName.name();
    if (!info.monitorName) info.monitorName = extensionName.name();
    return info;
}

std::uint32_t edidIdentitySerialNumber(std::span<const std::uint8_t> bytes) {
    if (const auto info = parseEdid(bytes)) return info->identitySerialNumber();
    if (bytes.size() < 16 || !hasEdidHeader(bytes)) return 0;
    const auto serial = edidRawSerialNumber(bytes);
    return isPlaceholderEdidSerialNumber(serial) ? 0 : serial;
}

} // namespace ulvo::platform
