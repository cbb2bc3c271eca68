#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ulvo {

// The length of the valid UTF-8 sequence at the start of `text` and the scalar it encodes; a
// length of 0 when the first byte begins no valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF, or a sequence cut short) or `text` is empty.
struct UTF8Scalar {
    std::size_t length = 0;
    std::uint32_t scalar = 0;
};

UTF8Scalar firstUTF8Scalar(std::string_view text);

// Whether `scalar` is one of the invisible characters that change the direction text is shown in
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069): one in a name can make a terminal
// show the rest of a line in another order than it is written.
constexpr bool isBidirectionalControl(std::uint32_t scalar) {
    return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F || (scalar >= 0x202A && scalar <= 0x202E) ||
           (scalar >= 0x2066 && scalar <= 0x2069);
}

} // namespace ulvo
