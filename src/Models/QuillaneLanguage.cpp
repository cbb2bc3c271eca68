/*
 * Converts the interface language to and from raw text and JSON, and selects the text to show in
 * it. localizedString looks up a translation, while choosing picks between two texts the caller
 * already has.
 */
#include "Models/QuillaneLanguage.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/QuillaneEnglishLocalization.h"

namespace ulvo {

std::string rawValue(QuillaneLanguage language) {
    switch (language) {
    case QuillaneLanguage::korean:
        return "korean";
    case QuillaneLanguage::english:
        return "english";
    }
    return "korean";
}

template <>
std::optional<QuillaneLanguage> fromRawValue<QuillaneLanguage>(std::string_view rawValue) {
    for (const auto language : quillaneLanguageAllCases) {
        // The qualification is required: the parameter named rawValue hides the function.
        // Comparing against that function's own output keeps both directions in step.
        if (ulvo::rawValue(language) == rawValue) {
            return language;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, QuillaneLanguage language) {
    json = rawValue(language);
}

void from_json(const nlohmann::json& json, QuillaneLanguage& language) {
    language = json_decoding::enumerationCase<QuillaneLanguage>(json, "language");
}

std::string localizedString(QuillaneLanguage language, std::string_view korean) {
    if (language == QuillaneLanguage::english) {
        return englishLocalizedString(korean);
    }
    return std::string(korean);
}

// Returns one of the two views without copying, so the result is valid only as long as the
// caller's chosen text.
std::string_view choosing(QuillaneLanguage language, std::string_view korean, std::string_view english) {
    return language == QuillaneLanguage::english ? english : korean;
}

} // namespace ulvo
