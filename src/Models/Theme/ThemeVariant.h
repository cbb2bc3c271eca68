#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// The look of the interface: the warm theme or the precision theme.
enum class ThemeVariant {
    warm,
    precision,
};

inline constexpr std::array<ThemeVariant, 2> themeVariantAllCases{
    ThemeVariant::warm,
    ThemeVariant::precision,
};

std::string rawValue(ThemeVariant variant);
template <>
std::optional<ThemeVariant> fromRawValue<ThemeVariant>(std::string_view rawValue);

// The name shown to the user: "기본" / "Default" for warm, "무채색" / "Monochrome" for precision;
// the English text for english, the Korean text otherwise.
std::string_view displayName(ThemeVariant variant, Language language);

// "warm" / "precision"; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, ThemeVariant variant);
void from_json(const nlohmann::json& json, ThemeVariant& variant);

} // namespace ulvo
