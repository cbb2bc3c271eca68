/*
 * Classifies Unicode scalars through ICU and trims white space from UTF-8 text, moving inwards
 * from each end by whole scalars so that no multi-byte character is split.
 */
#include "Models/UnicodeText.h"

#include <unicode/uchar.h>

namespace ulvo::unicode {

bool isLetterMarkOrNumber(UChar32 scalar) {
    if (scalar < 0) {
        return false;
    }
    return (U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool isWhitespaceOrNewline(UChar32 scalar) {
    return scalar >= 0 && u_isUWhiteSpace(scalar);
}

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());

    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 scalar = 0;
        U8_NEXT(bytes, next, length, scalar);
        // An ill-formed sequence decodes to a negative scalar, which isn't white space, so it
        // stops the trimming here.
        if (!isWhitespaceOrNewline(scalar)) {
            break;
        }
        start = next;
    }

    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 scalar = 0;
        // Passing start as the lower limit keeps the backward step out of the part already
        // trimmed; all-blank text never gets here.
        U8_PREV(bytes, start, previous, scalar);
        if (!isWhitespaceOrNewline(scalar)) {
            break;
        }
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

} // namespace ulvo::unicode
