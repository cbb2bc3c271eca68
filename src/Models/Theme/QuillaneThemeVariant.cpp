#include "Models/Theme/QuillaneThemeVariant.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(QuillaneThemeVariant variant) {
    switch (variant) {
    case QuillaneThemeVariant::warm:
        return "warm";
    case QuillaneThemeVariant::precision:
        return "precision";
    }
    return "precision";
}

template <>
std::optional<QuillaneThemeVariant> fromRawValue<QuillaneThemeVariant>(std::string_view rawValue) {
    for (const auto variant : quillaneThemeVariantAllCases) {
        if (ulvo::rawValue(variant) == rawValue) {
            return variant;
        }
    }
    return std::nullopt;
}

std::string_view displayName(QuillaneThemeVariant variant, QuillaneLanguage language) {
    switch (variant) {
    case QuillaneThemeVariant::warm:
        return choosing(language, "기본", "Default");
    case QuillaneThemeVariant::precision:
        return choosing(language, "무채색", "Monochrome");
    }
    return choosing(language, "무채색", "Monochrome");
}

void to_json(nlohmann::json& json, QuillaneThemeVariant variant) {
    json = rawValue(variant);
}

void from_json(const nlohmann::json& json, QuillaneThemeVariant& variant) {
    variant = json_decoding::enumerationCase<QuillaneThemeVariant>(json, "theme variant");
}

} // namespace ulvo
