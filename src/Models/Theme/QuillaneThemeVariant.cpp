/*
 * Ties each theme variant to its stored text and its label on screen. One constexpr table serves
 * both directions of the text conversion, and the JSON functions go through that text, so stored
 * settings hold words and not enumerator numbers.
 */
#include "Models/Theme/QuillaneThemeVariant.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneThemeVariantRawValues = rawValueTable<QuillaneThemeVariant>(
    {
        {QuillaneThemeVariant::warm, "warm"},
        {QuillaneThemeVariant::precision, "precision"},
    },
    QuillaneThemeVariant::precision);
// Stops the build when the table and the list of all cases disagree, so extend both together.
static_assert(quillaneThemeVariantRawValues.listsExactly(quillaneThemeVariantAllCases));

std::string rawValue(QuillaneThemeVariant variant) {
    return std::string(quillaneThemeVariantRawValues.rawValue(variant));
}

template <>
std::optional<QuillaneThemeVariant> fromRawValue<QuillaneThemeVariant>(std::string_view rawValue) {
    return quillaneThemeVariantRawValues.fromRawValue(rawValue);
}

std::string_view displayName(QuillaneThemeVariant variant, QuillaneLanguage language) {
    switch (variant) {
    case QuillaneThemeVariant::warm: return choosing(language, "기본", "Default");
    case QuillaneThemeVariant::precision: return choosing(language, "무채색", "Monochrome");
    }
    // Only a value outside the enumerators gets here; it is labelled like precision.
    return choosing(language, "무채색", "Monochrome");
}

void to_json(nlohmann::json& json, QuillaneThemeVariant variant) {
    json = rawValue(variant);
}

void from_json(const nlohmann::json& json, QuillaneThemeVariant& variant) {
    variant = json_decoding::enumerationCase<QuillaneThemeVariant>(json, "theme variant");
}

} // namespace ulvo
