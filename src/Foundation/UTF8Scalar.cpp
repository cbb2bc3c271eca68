/*
 * Decodes one UTF-8 sequence: the lead byte fixes the length, the top payload bits and the second
 * byte's range, and each continuation byte then adds six bits.
 */
#include "Foundation/UTF8Scalar.h"

namespace ulvo {

UTF8Scalar firstUTF8Scalar(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the invalid
    // case.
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
        // F4 90 would already encode U+110000, past the last scalar.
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
        // E2 80 A6 goes 0x2, then 0x80, then 0x2026.
        scalar = (scalar << 6) | (next & 0x3F);
    }
    return {length, scalar};
}

} // namespace ulvo
