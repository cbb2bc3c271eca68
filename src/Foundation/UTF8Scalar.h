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

} // namespace ulvo
