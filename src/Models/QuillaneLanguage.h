#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// The interface language. Every user-visible text is written in Korean in the code and passes
// through `localizedString` on its way to the screen.
enum class QuillaneLanguage {
    korean,
    english,
};

inline constexpr std::array<QuillaneLanguage, 2> quillaneLanguageAllCases{
    QuillaneLanguage::korean,
    QuillaneLanguage::english,
};

std::string rawValue(QuillaneLanguage language);
template <>
std::optional<QuillaneLanguage> fromRawValue<QuillaneLanguage>(std::string_view rawValue);

void to_json(nlohmann::json& json, QuillaneLanguage language);
void from_json(const nlohmann::json& json, QuillaneLanguage& language);

// The text to show for the Korean source text `korean` in `language`: Korean unchanged, the
// English translation otherwise (or the source text when none is known). Never fails.
std::string localizedString(QuillaneLanguage language, std::string_view korean);

// For records that carry both texts themselves: the English one for `english`, the Korean one
// for every other language.
std::string_view choosing(QuillaneLanguage language, std::string_view korean, std::string_view english);

} // namespace ulvo
