#include "Models/DDCCompatibility/DDCCompatibilityMatrixPreview.h"

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace ulvo {

std::string DDCCompatibilityMatrixPreview::text() const {
    // Reading through UTF-16 replaces every ill-formed sequence with U+FFFD.
    const auto utf16 =
        icu::UnicodeString::fromUTF8(icu::StringPiece(data.data(), static_cast<std::int32_t>(data.size())));
    std::string utf8;
    utf16.toUTF8String(utf8);
    return utf8;
}

} // namespace ulvo
