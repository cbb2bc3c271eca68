#include "Models/SettingsDocument/SettingsDocumentCoder.h"

#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

JSONWriteResult SettingsDocumentCoder::encode(const SettingsDocument& document) const {
    const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
    nlohmann::json json;
    try {
        json = document;
    } catch (const std::exception& error) {
        return {"", JSONWriteError{"", error.what()}};
    }
    return JSONWriter(JSONLayout::pretty).write(json);
}

std::variant<Preferences, SettingsDocumentError> SettingsDocumentCoder::decode(std::string_view bytes) const {
    std::optional<SettingsDocument> document;
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
        const auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        document = json.get<SettingsDocument>();
    } catch (const std::exception&) {
        // Every reason a document does not decode reads the same to the user.
        return SettingsDocumentError::invalidData();
    }
    return document->validatedPreferences();
}

} // namespace ulvo
