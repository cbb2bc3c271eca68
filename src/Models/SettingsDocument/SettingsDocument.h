#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsDocument/SettingsDocumentError.h"
#include "Foundation/Date.h"

namespace ulvo {

// The file in which the user carries the whole preferences record to another machine or keeps
// it as a backup.
struct SettingsDocument {
    // The name written by this program, and the names of its earlier versions that are read.
    static constexpr std::string_view currentAppName = "Ulvo";
    static constexpr std::array<std::string_view, 1> legacyAppNames{"Quillane"};
    static constexpr std::int64_t supportedDocumentVersion = 1;
    // The name the export offers.
    static constexpr std::string_view defaultFileName = "Ulvo-Settings.json";

    std::string appName{currentAppName};
    std::int64_t documentVersion = supportedDocumentVersion;
    Date exportedAt;
    Preferences preferences;

    // The document an export writes now.
    static SettingsDocument exporting(Preferences preferences, Date now);

    // The record, once the document names this program (exactly, case-sensitive), has version 1
    // and carries only safe colour values; otherwise the first of these problems, in that order.
    // The record is returned unchanged.
    std::variant<Preferences, SettingsDocumentError> validatedPreferences() const;

    bool operator==(const SettingsDocument&) const = default;
};

// {"appName", "documentVersion", "exportedAt", "preferences"}, all four written and required;
// "preferences" holds the fields of the record that the settings document carries.
// The date takes the form of the enclosing coder (ScopedJSONDateForm); the settings document
// coder uses ISO-8601. Throws JSONDecodingError for a missing key, a wrong type or a bad date,
// and passes on the preferences record's own decoding errors.
void to_json(nlohmann::json& json, const SettingsDocument& document);
void from_json(const nlohmann::json& json, SettingsDocument& document);

} // namespace ulvo
