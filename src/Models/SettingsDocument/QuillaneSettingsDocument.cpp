/*
 * Builds and checks the settings document and converts it to and from JSON. Exporting puts the
 * name, version and time around a preferences record, and to_json writes these four members.
 * Reading takes two steps: from_json builds the document from members of the right type, and
 * validatedPreferences then decides whether the name, version and colour values are acceptable. A
 * caller needs both before using the record.
 */
#include "Models/SettingsDocument/QuillaneSettingsDocument.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/SettingsDocument/ImportedColorAdjustmentSafety.h"

namespace ulvo {

QuillaneSettingsDocument QuillaneSettingsDocument::exporting(QuillanePreferences preferences, Date now) {
    QuillaneSettingsDocument document;
    document.appName = std::string(currentAppName);
    document.documentVersion = supportedDocumentVersion;
    document.exportedAt = now;
    document.preferences = std::move(preferences);
    return document;
}

// The checks run from identity to content, so a foreign document is reported by its name even when
// its version or colours would fail too. The method is const and returns a copy, so the document
// keeps its record.
std::variant<QuillanePreferences, QuillaneSettingsDocumentError> QuillaneSettingsDocument::validatedPreferences()
    const {
    const bool acceptedName = appName == currentAppName ||
                              std::find(legacyAppNames.begin(), legacyAppNames.end(), appName) != legacyAppNames.end();
    if (!acceptedName) {
        return QuillaneSettingsDocumentError::unsupportedAppName(appName);
    }
    if (documentVersion != supportedDocumentVersion) {
        return QuillaneSettingsDocumentError::unsupportedDocumentVersion(documentVersion);
    }
    if (auto unsafe = QuillaneColorAdjustmentSafety::validateImportedPreferences(preferences)) {
        return std::move(*unsafe);
    }
    return preferences;
}

void to_json(nlohmann::json& json, const QuillaneSettingsDocument& document) {
    json = nlohmann::json::object();
    json["appName"] = document.appName;
    json["documentVersion"] = document.documentVersion;
    json["exportedAt"] = savedDateJSON(document.exportedAt);
    encodePreferences(json["preferences"], document.preferences, QuillanePreferences::Coding::settingsDocument);
}

void from_json(const nlohmann::json& json, QuillaneSettingsDocument& document) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "settings document");
    // Decoding into a local means that an exception from any member leaves the caller's document
    // as it was.
    QuillaneSettingsDocument decoded;
    decoded.appName = requiredString(object, "appName");
    decoded.documentVersion = requiredInteger<std::int64_t>(object, "documentVersion");
    decoded.exportedAt = savedDate(requiredMember(object, "exportedAt"), "exportedAt");
    decoded.preferences = QuillanePreferences::decoded(requiredMember(object, "preferences"), userPreferredLanguages(),
                                                       QuillanePreferences::Coding::settingsDocument);
    document = std::move(decoded);
}

} // namespace ulvo
