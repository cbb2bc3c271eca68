/*
 * Carries a preferences record through the settings file in both directions. On the way out,
 * exporting wraps the record and to_json turns it into a JSON object. On the way in,
 * SettingsDocumentCoder::decode parses the text, from_json builds the document, and
 * validatedPreferences accepts or refuses it. from_json does not judge the name or version, so a
 * decoded document is not yet an accepted one.
 */
#include "Models/SettingsDocument/SettingsDocument.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/SettingsDocument/ImportedColorAdjustmentSafety.h"

namespace ulvo {

SettingsDocument SettingsDocument::exporting(Preferences preferences, Date now) {
    SettingsDocument document;
    document.appName = std::string(currentAppName);
    document.documentVersion = supportedDocumentVersion;
    document.exportedAt = now;
    document.preferences = std::move(preferences);
    return document;
}

std::variant<Preferences, SettingsDocumentError> SettingsDocument::validatedPreferences() const {
    const bool acceptedName = appName == currentAppName ||
                              std::find(legacyAppNames.begin(), legacyAppNames.end(), appName) != legacyAppNames.end();
    if (!acceptedName) {
        return SettingsDocumentError::unsupportedAppName(appName);
    }
    // Older and newer versions are refused alike: with version 1 supported, both 0 and 2 end here.
    // A document named "Quillane" gets this far because the legacy list holds that name.
    if (documentVersion != supportedDocumentVersion) {
        return SettingsDocumentError::unsupportedDocumentVersion(documentVersion);
    }
    if (auto unsafe = ColorAdjustmentSafety::validateImportedPreferences(preferences)) {
        return std::move(*unsafe);
    }
    return preferences;
}

void to_json(nlohmann::json& json, const SettingsDocument& document) {
    // Starting from an empty object drops whatever the caller's value held; json["preferences"]
    // below then creates the member that encodePreferences fills in place.
    json = nlohmann::json::object();
    json["appName"] = document.appName;
    json["documentVersion"] = document.documentVersion;
    json["exportedAt"] = savedDateJSON(document.exportedAt);
    encodePreferences(json["preferences"], document.preferences, Preferences::Coding::settingsDocument);
}

void from_json(const nlohmann::json& json, SettingsDocument& document) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "settings document");
    SettingsDocument decoded;
    decoded.appName = requiredString(object, "appName");
    decoded.documentVersion = requiredInteger<std::int64_t>(object, "documentVersion");
    decoded.exportedAt = savedDate(requiredMember(object, "exportedAt"), "exportedAt");
    decoded.preferences = Preferences::decoded(requiredMember(object, "preferences"), userPreferredLanguages(),
                                               Preferences::Coding::settingsDocument);
    document = std::move(decoded);
}

} // namespace ulvo
