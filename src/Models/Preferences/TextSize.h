#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// The interface text size chosen in the settings.
enum class TextSize {
    standard,
    large,
    extraLarge,
    veryLarge,
};

inline constexpr std::array<TextSize, 4> textSizeAllCases{
    TextSize::standard,
    TextSize::large,
    TextSize::extraLarge,
    TextSize::veryLarge,
};

std::string rawValue(TextSize size);
template <>
std::optional<TextSize> fromRawValue<TextSize>(std::string_view rawValue);

// The English text for english, the Korean text otherwise; not passed through the
// localization tables.
std::string_view labelText(TextSize size, Language language);
std::string_view detailText(TextSize size, Language language);

// The raw text; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, TextSize size);
void from_json(const nlohmann::json& json, TextSize& size);

} // namespace ulvo
