#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"

namespace ulvo {

// The interface text size chosen in the settings.
enum class QuillaneTextSize {
    standard,
    large,
    extraLarge,
    veryLarge,
};

inline constexpr std::array<QuillaneTextSize, 4> quillaneTextSizeAllCases{
    QuillaneTextSize::standard,
    QuillaneTextSize::large,
    QuillaneTextSize::extraLarge,
    QuillaneTextSize::veryLarge,
};

std::string rawValue(QuillaneTextSize size);
template <>
std::optional<QuillaneTextSize> fromRawValue<QuillaneTextSize>(std::string_view rawValue);

// The English text for english, the Korean text otherwise; not passed through the
// localization tables.
std::string_view labelText(QuillaneTextSize size, QuillaneLanguage language);
std::string_view detailText(QuillaneTextSize size, QuillaneLanguage language);

// The raw text; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, QuillaneTextSize size);
void from_json(const nlohmann::json& json, QuillaneTextSize& size);

} // namespace ulvo
