/*
 * Finds the description in the bytes of an ICC profile and returns it as UTF-8. The file variant
 * reads the bytes and hands them to iccProfileDescription, which checks the header, walks the tag
 * table to the first "desc" entry and picks a decoder by the type written at the start of the
 * tag's data. Every count, offset and length comes from the profile itself, so each is checked
 * against the bytes present before it is used.
 */
#include "Platform/Shared/IccProfileDescription.h"

#include <cstdint>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/Utf8Text.h"

namespace ulvo::platform {

namespace {
// Does no bounds check: the caller must know that offset + 3 lies inside `bytes`.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t offset) {
    return (std::uint32_t(std::uint8_t(bytes[offset])) << 24) | (std::uint32_t(std::uint8_t(bytes[offset + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[offset + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[offset + 3]));
}

std::uint16_t bigEndian16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((std::uint8_t(bytes[offset]) << 8) | std::uint8_t(bytes[offset + 1]));
}

// UTF-16 big-endian to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16BigEndianToUtf8(std::string_view bytes) {
    std::string out;
    // Steps by whole 16-bit units, so an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = bigEndian16(bytes, i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = bigEndian16(bytes, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half; the loop's own step skips the high one.
                i += 2;
                continue;
            }
        }
        appendUtf8(out, unit); // an unpaired surrogate becomes U+FFFD
    }
    return out;
}

std::optional<std::string> textDescription(std::string_view tag) {
    // 'desc', reserved, ASCII length including its terminating zero, ASCII.
    if (tag.size() < 12) return std::nullopt;
    const std::uint32_t length = bigEndian32(tag, 8);
    // The size check above keeps tag.size() - 12 from wrapping round. The length counts the
    // terminating zero, so 0 is malformed, while 1 gives an empty description.
    if (length == 0 || length > tag.size() - 12) return std::nullopt;
    auto ascii = tag.substr(12, length);
    if (auto zero = ascii.find('\0'); zero != std::string_view::npos) ascii = ascii.substr(0, zero);
    // Meant to be ASCII, but profiles carry Latin-1 there too ("©"): read as Latin-1, so that the
    // description is always UTF-8 text.
    std::string text;
    // The cast matters where char is signed: byte 0xA9 must become U+00A9, not a huge
    // sign-extended number.
    for (const char byte : ascii) appendUtf8(text, static_cast<std::uint8_t>(byte));
    return text;
}

std::optional<std::string> multiLocalizedDescription(std::string_view tag) {
    // 'mluc', reserved, record count, record size, records of language (2),
    // country (2), length (4) and offset from the tag start (4).
    if (tag.size() < 16) return std::nullopt;
    const std::uint32_t count = bigEndian32(tag, 8);
    const std::uint32_t recordSize = bigEndian32(tag, 12);
    // Dividing instead of multiplying avoids overflow: a 40-byte tag with 12-byte records has room
    // for (40 - 16) / 12 = 2. Records may be longer than 12 bytes, hence the stride by recordSize.
    if (count == 0 || recordSize < 12 || count > (tag.size() - 16) / recordSize) return std::nullopt;
    std::optional<std::size_t> chosen;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = 16 + std::size_t(i) * recordSize;
        // The first record stays the fallback until an English one replaces it.
        if (!chosen) chosen = record;
        if (tag.substr(record, 2) == "en") {
            chosen = record;
            break;
        }
    }
    const std::uint32_t length = bigEndian32(tag, *chosen + 4);
    const std::uint32_t offset = bigEndian32(tag, *chosen + 8);
    // The offset is compared first, so that the subtraction cannot wrap.
    if (offset > tag.size() || length > tag.size() - offset) return std::nullopt;
    return utf16BigEndianToUtf8(tag.substr(offset, length));
}
} // namespace

std::optional<std::string> iccProfileDescription(std::string_view bytes) {
    if (bytes.size() < 132 || bytes.substr(36, 4) != "acsp") return std::nullopt;
    const std::uint32_t declaredSize = bigEndian32(bytes, 0);
    if (declaredSize < 132 || declaredSize > bytes.size()) return std::nullopt;
    // From here on offsets are held to the declared size, so bytes after the profile's end are
    // never read as part of it.
    bytes = bytes.substr(0, declaredSize);
    const std::uint32_t tagCount = bigEndian32(bytes, 128);
    if (tagCount > (bytes.size() - 132) / 12) return std::nullopt;
    for (std::uint32_t i = 0; i < tagCount; ++i) {
        const std::size_t entry = 132 + std::size_t(i) * 12;
        if (bytes.substr(entry, 4) != "desc") continue;
        const std::uint32_t offset = bigEndian32(bytes, entry + 4);
        const std::uint32_t size = bigEndian32(bytes, entry + 8);
        // The first "desc" entry decides: a bad range ends the search instead of trying later
        // entries. Eight bytes cover the type and the reserved field.
        if (offset > bytes.size() || size > bytes.size() - offset || size < 8) return std::nullopt;
        const auto tag = bytes.substr(offset, size);
        if (tag.substr(0, 4) == "desc") return textDescription(tag);
        if (tag.substr(0, 4) == "mluc") return multiLocalizedDescription(tag);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> iccProfileFileDescription(const std::filesystem::path& path) {
    // Only a regular file within the limit is read, and opening it never waits for a writer.
    const auto read = readRegularFile(path, static_cast<std::size_t>(maximumIccProfileFileSize));
    if (read.status != RegularFileReadStatus::read) return std::nullopt;
    return iccProfileDescription(read.bytes);
}

} // namespace ulvo::platform
