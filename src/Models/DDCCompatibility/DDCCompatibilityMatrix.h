#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDCCompatibility/DDCCompatibilityRow.h"
#include "Models/DDCCompatibility/DDCCompatibilitySummary.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/Language.h"
#include "Foundation/Date.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// The DDC compatibility matrix a user exports: display by display, the DDC/CI evidence this
// computer has already gathered. Making it never probes a monitor or writes a value.
struct DDCCompatibilityMatrix {
    static constexpr std::string_view schemaName = "UlvoDDCCompatibilityMatrix";
    static constexpr std::int64_t currentVersion = 1;
    // The name the save panel proposes.
    static constexpr std::string_view defaultFileName = "Ulvo-DDC-Compatibility-Matrix.json";

    std::string schema{schemaName};
    std::int64_t version = currentVersion;
    Date generatedAt{};
    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;
    // One row per display, in the display list's order.
    std::vector<DDCCompatibilityRow> rows;
    DDCCompatibilitySummary summary;
    std::string evidenceNotice;
    std::string evidenceScopeNotice;
    std::string limitationNotice;

    // The three fixed notices in `language` (English for English, Korean otherwise).
    static std::string evidenceNoticeText(Language language);
    static std::string evidenceScopeNoticeText(Language language);
    static std::string limitationNoticeText(Language language);

    // The document as the file holds it: pretty-printed, the members of every object sorted by
    // name (so the same matrix always gives the same bytes), ISO-8601 dates, "/" written as "\/".
    // Fails only when the writer refuses a value; then there are no bytes at all.
    JSONWriteResult jsonData() const;

    bool operator==(const DDCCompatibilityMatrix&) const = default;
};

// Every member is written and required; `schema` and `version` are read without being checked.
// A date that is not ISO-8601 text, an unknown privacy mode or a bad row or summary fails the
// whole document.
void to_json(nlohmann::json& json, const DDCCompatibilityMatrix& matrix);
void from_json(const nlohmann::json& json, DDCCompatibilityMatrix& matrix);

} // namespace ulvo
