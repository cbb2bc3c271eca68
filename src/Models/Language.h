#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// The interface language. Every user-visible text is written in Korean in the code and passes
// through `localizedString` on its way to the screen.
enum class Language {
    korean,
    english,
};

inline constexpr std::array<Language, 2> languageAllCases{
    Language::korean,
    Language::english,
};

std::string rawValue(Language language);
template <>
std::optional<Language> fromRawValue<Language>(std::string_view rawValue);

void to_json(nlohmann::json& json, Language language);
void from_json(const nlohmann::json& json, Language& language);

// "ko" or "en" for the user's preferred-language list, most preferred first: the first entry
// whose language part ("_" read as "-", the text before the first "-", lower-cased) is "en" or
// "ko" decides; an empty list or one without either gives "en".
std::string systemEffectiveLanguageCode(const std::vector<std::string>& preferredLanguages);

// The user's preferred languages, most preferred first: the colon-separated entries of
// LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::vector<std::string> userPreferredLanguages();

// korean when systemEffectiveLanguageCode gives "ko", else english.
Language systemLanguage(const std::vector<std::string>& preferredLanguages);

// systemLanguage(userPreferredLanguages()), read once per process: the language of a fresh
// preferences record and of the interface before the preferences are loaded.
Language defaultSystemLanguage();

// A stored language value: "korean" or "english"; any other text (an older "system" included)
// gives systemLanguage(preferredLanguages). A value that is not text throws JSONDecodingError.
Language decodedStoredLanguage(const nlohmann::json& json, const std::vector<std::string>& preferredLanguages);

// The text to show for the Korean source text `korean` in `language`: Korean unchanged, the
// English translation otherwise (or the source text when none is known). Never fails.
std::string localizedString(Language language, std::string_view korean);

// For records that carry both texts themselves: the English one for `english`, the Korean one
// for every other language.
std::string_view choosing(Language language, std::string_view korean, std::string_view english);

} // namespace ulvo
