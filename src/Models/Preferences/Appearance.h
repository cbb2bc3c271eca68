#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// Light or dark interface, or whatever the desktop uses.
enum class Appearance {
    system,
    light,
    dark,
};

inline constexpr std::array<Appearance, 3> appearanceAllCases{
    Appearance::system,
    Appearance::light,
    Appearance::dark,
};

std::string rawValue(Appearance appearance);
template <>
std::optional<Appearance> fromRawValue<Appearance>(std::string_view rawValue);

// The English text for english, the Korean text otherwise; not passed through the
// localization tables.
std::string_view labelText(Appearance appearance, Language language);
std::string_view detailText(Appearance appearance, Language language);

// The raw text; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, Appearance appearance);
void from_json(const nlohmann::json& json, Appearance& appearance);

} // namespace ulvo
