#pragma once

#include <string>
#include <string_view>

#include <unicode/umachine.h>

namespace ulvo::unicode {

// True for a scalar of the general categories L (letters), M (marks) or N (numbers), of any
// script. A negative value (an invalid UTF-8 sequence) is not a letter.
bool isLetterMarkOrNumber(UChar32 scalar);

// True for white space and line breaks (the Unicode White_Space property: spaces of every
// width, tab, the line and paragraph separators, CR, LF, NEL...).
bool isWhitespaceOrNewline(UChar32 scalar);

// `text` without white space and line breaks at either end. Invalid UTF-8 is never trimmed.
std::string trimmingWhitespaceAndNewlines(std::string_view text);

// Calls `visit(scalar, bytes)` for every scalar of `text`, where `bytes` is the scalar's own
// UTF-8 encoding; an invalid sequence is reported once as a negative scalar with its bytes.
template <typename Visitor>
void forEachScalar(std::string_view text, Visitor&& visit);

} // namespace ulvo::unicode

#include <unicode/utf8.h>

namespace ulvo::unicode {

template <typename Visitor>
void forEachScalar(std::string_view text, Visitor&& visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        visit(scalar, text.substr(static_cast<size_t>(start), static_cast<size_t>(offset - start)));
    }
}

} // namespace ulvo::unicode
