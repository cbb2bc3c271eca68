/*
 * Rebuilds the encoded bytes as well-formed UTF-8, scalar by scalar.
 */
#include "Models/Diagnostics/DiagnosticReportPreview.h"

#include "Models/UnicodeText.h"

namespace ulvo {

std::string DiagnosticReportPreview::text() const {
    std::string text;
    // Only a starting size: one ill-formed byte can grow into the three bytes of U+FFFD.
    text.reserve(data.size());
    unicode::forEachScalar(data, [&text](UChar32 scalar, std::string_view bytes) {
        if (scalar < 0) {
            text += "\xEF\xBF\xBD"; // U+FFFD
        } else {
            text += bytes;
        }
    });
    return text;
}

} // namespace ulvo
