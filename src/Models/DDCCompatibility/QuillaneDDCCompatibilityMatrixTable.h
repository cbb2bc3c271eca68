#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/QuillaneLanguage.h"

namespace ulvo {

struct QuillaneDDCCompatibilityMatrix;

// A DDC compatibility matrix as the preview sheet shows it: one row per display, one column per
// piece of evidence, every cell a text in the interface language (the VCP codes as they are).
// The exported file is not changed by it; only what the user reads before exporting.
struct QuillaneDDCCompatibilityMatrixTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    static QuillaneDDCCompatibilityMatrixTable of(const QuillaneDDCCompatibilityMatrix& matrix,
                                                  QuillaneLanguage language);
    // The table of an encoded matrix; nothing when the text is not a matrix this program reads.
    static std::optional<QuillaneDDCCompatibilityMatrixTable> fromDocument(std::string_view json,
                                                                           QuillaneLanguage language);

    bool operator==(const QuillaneDDCCompatibilityMatrixTable&) const = default;
};

} // namespace ulvo
