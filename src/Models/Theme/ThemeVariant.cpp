/*
 * Converts theme variants to and from their stored text and gives the label shown to the user.
 * Reading and writing share one table, so a variant written as JSON reads back as the same
 * variant.
 */
#include "Models/Theme/ThemeVariant.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto themeVariantRawValues = rawValueTable<ThemeVariant>(
    {
        {ThemeVariant::warm, "warm"},
        {ThemeVariant::precision, "precision"},
    },
    ThemeVariant::precision);
// A compile-time check that a variant added to the case list also gets its text here.
static_assert(themeVariantRawValues.listsExactly(themeVariantAllCases));

std::string rawValue(ThemeVariant variant) {
    return std::string(themeVariantRawValues.rawValue(variant));
}

template <>
std::optional<ThemeVariant> fromRawValue<ThemeVariant>(std::string_view rawValue) {
    return themeVariantRawValues.fromRawValue(rawValue);
}

std::string_view displayName(ThemeVariant variant, Language language) {
    switch (variant) {
    case ThemeVariant::warm: return choosing(language, "기본", "Default");
    case ThemeVariant::precision: return choosing(language, "무채색", "Monochrome");
    }
    return choosing(language, "무채색", "Monochrome");
}

void to_json(nlohmann::json& json, ThemeVariant variant) {
    json = rawValue(variant);
}

void from_json(const nlohmann::json& json, ThemeVariant& variant) {
    // The assignment runs only after decoding succeeds, so `variant` keeps its earlier value when
    // the text is rejected.
    variant = json_decoding::enumerationCase<ThemeVariant>(json, "theme variant");
}

} // namespace ulvo
