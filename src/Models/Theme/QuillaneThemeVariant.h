#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"

namespace ulvo {

// The look of the interface: the warm theme or the precision theme.
enum class QuillaneThemeVariant {
    warm,
    precision,
};

inline constexpr std::array<QuillaneThemeVariant, 2> quillaneThemeVariantAllCases{
    QuillaneThemeVariant::warm,
    QuillaneThemeVariant::precision,
};

std::string rawValue(QuillaneThemeVariant variant);
template <>
std::optional<QuillaneThemeVariant> fromRawValue<QuillaneThemeVariant>(std::string_view rawValue);

// The name shown to the user: "기본" / "Default" for warm, "무채색" / "Monochrome" for precision;
// the English text for english, the Korean text otherwise.
std::string_view displayName(QuillaneThemeVariant variant, QuillaneLanguage language);

// "warm" / "precision"; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, QuillaneThemeVariant variant);
void from_json(const nlohmann::json& json, QuillaneThemeVariant& variant);

} // namespace ulvo
