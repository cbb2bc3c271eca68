#pragma once

#include <string>

#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/UUID.h"

namespace ulvo {

// An encoded matrix on its way to the preview sheet, the clipboard or a file. Kept in memory
// only. Every prepared preview gets a fresh identifier, which is how the sheet tells it apart.
struct DDCCompatibilityMatrixPreview {
    UUID id = UUID::random();
    // The encoded matrix, exactly the bytes a save writes.
    std::string data;
    // The mode the matrix was made in.
    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;

    // `data` read as UTF-8 for showing and copying; an ill-formed sequence becomes U+FFFD
    // instead of failing.
    std::string text() const;

    bool operator==(const DDCCompatibilityMatrixPreview&) const = default;
};

} // namespace ulvo
