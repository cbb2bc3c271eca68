#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"

namespace ulvo {

// Light or dark interface, or whatever the desktop uses.
enum class QuillaneAppearance {
    system,
    light,
    dark,
};

inline constexpr std::array<QuillaneAppearance, 3> quillaneAppearanceAllCases{
    QuillaneAppearance::system,
    QuillaneAppearance::light,
    QuillaneAppearance::dark,
};

std::string rawValue(QuillaneAppearance appearance);
template <>
std::optional<QuillaneAppearance> fromRawValue<QuillaneAppearance>(std::string_view rawValue);

// The English text for english, the Korean text otherwise; not passed through the
// localization tables.
std::string_view labelText(QuillaneAppearance appearance, QuillaneLanguage language);
std::string_view detailText(QuillaneAppearance appearance, QuillaneLanguage language);

// The raw text; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, QuillaneAppearance appearance);
void from_json(const nlohmann::json& json, QuillaneAppearance& appearance);

} // namespace ulvo
