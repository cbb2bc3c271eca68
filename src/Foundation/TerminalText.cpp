#include "Foundation/TerminalText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ulvo {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` and the scalar it encodes; a
// length of 0 when the first byte begins no valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF, or a sequence cut short).
struct DecodedScalar {
    std::size_t length = 0;
    std::uint32_t scalar = 0;
};

DecodedScalar decodeFirstScalar(std::string_view text) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        scalar = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        scalar = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t index = 1; index < length; ++index) {
        const unsigned char next = byte(index);
        // Only the second byte has the narrower range that rules out overlong forms and surrogates.
        const unsigned char min = index == 1 ? low : 0x80;
        const unsigned char max = index == 1 ? high : 0xBF;
        if (next < min || next > max) return {};
        scalar = (scalar << 6) | (next & 0x3F);
    }
    return {length, scalar};
}

void appendHexEscape(std::string& out, std::string_view prefix, unsigned value, std::string_view suffix = {}) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02x", value);
    out += prefix;
    out += digits;
    out += suffix;
}

// Appends `text` with its control characters and invalid bytes escaped; with `keepLayout` line
// feeds and tabs pass unchanged. Stops before the first character that would pass byte
// `limit` of `text` and gives how many bytes of it were taken.
std::size_t appendEscaped(std::string& out, std::string_view text, bool keepLayout, std::size_t limit) {
    std::size_t index = 0;
    while (index < text.size()) {
        const auto decoded = decodeFirstScalar(text.substr(index));
        if (decoded.length == 0) {
            if (index + 1 > limit) break;
            appendHexEscape(out, "\\x", static_cast<unsigned char>(text[index]));
            index += 1;
            continue;
        }
        if (index + decoded.length > limit) break;
        const std::uint32_t scalar = decoded.scalar;
        if (scalar < 0x20 || scalar == 0x7F) {
            if (keepLayout && (scalar == '\n' || scalar == '\t')) {
                out += static_cast<char>(scalar);
            } else if (scalar == '\n') {
                out += "\\n";
            } else if (scalar == '\r') {
                out += "\\r";
            } else if (scalar == '\t') {
                out += "\\t";
            } else {
                appendHexEscape(out, "\\x", scalar);
            }
        } else if (scalar >= 0x80 && scalar <= 0x9F) {
            appendHexEscape(out, "\\u{", scalar, "}");
        } else {
            out.append(text.substr(index, decoded.length));
        }
        index += decoded.length;
    }
    return index;
}

} // namespace

std::string terminalSafeText(std::string_view text, std::size_t maximumBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maximumBytes) + 16);
    const std::size_t taken = appendEscaped(out, text, false, maximumBytes);
    if (taken < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string terminalSafeLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, true, text.size());
    return out;
}

} // namespace ulvo
