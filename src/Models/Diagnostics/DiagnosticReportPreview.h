#pragma once

#include <string>

#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/UUID.h"

namespace ulvo {

// An encoded report on its way to the preview sheet, the clipboard or a file. In memory only.
struct DiagnosticReportPreview {
    // Fresh for every prepared preview; tells the sheet which preview it shows.
    UUID id = UUID::random();
    // The encoded report; the save action writes these bytes unchanged.
    std::string data;
    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;

    // `data` as UTF-8 text; every ill-formed byte sequence becomes U+FFFD instead of failing.
    std::string text() const;

    bool operator==(const DiagnosticReportPreview&) const = default;
};

} // namespace ulvo
