/*
 * Encodes one code point as one to four bytes, the lead byte carrying the top bits and each
 * following byte six more.
 */
#include "Platform/Shared/Utf8Text.h"

namespace ulvo::platform {

void appendUtf8(std::string& out, std::uint32_t scalar) {
    // Replaced before the length is chosen, so the four-byte branch gets nothing above 0x10FFFF.
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar < 0xE000)) scalar = 0xFFFD;
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        // For 0x20AC the three bytes come out as E2 82 AC.
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

} // namespace ulvo::platform
