#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Language.h"

namespace ulvo {

struct DDCCompatibilityMatrix;

// A DDC compatibility matrix as the preview sheet shows it: one row per display, one column per
// piece of evidence, every cell a text in the interface language (the VCP codes as they are).
// The exported file is not changed by it; only what the user reads before exporting.
struct DDCCompatibilityMatrixTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    static DDCCompatibilityMatrixTable of(const DDCCompatibilityMatrix& matrix, Language language);
    // The table of an encoded matrix; nothing when the text is not a matrix this program reads.
    static std::optional<DDCCompatibilityMatrixTable> fromDocument(std::string_view json, Language language);

    bool operator==(const DDCCompatibilityMatrixTable&) const = default;
};

} // namespace ulvo
