/*
 * Chooses the interface language, codes it as JSON and picks texts for it. The environment yields
 * an ordered list of identifiers, each is cut down to its lower-cased language part, and the first
 * Korean or English one decides, with English as the fallback. A stored preference takes
 * precedence when its text is a known raw value; otherwise the same system choice is made. Texts
 * are keyed by their Korean source, so only English needs a lookup.
 */
#include "Models/Language.h"

#include <cstdlib>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"
#include "Models/EnglishLocalization.h"

namespace ulvo {

constexpr auto languageRawValues = rawValueTable<Language>({
    {Language::korean, "korean"},
    {Language::english, "english"},
});
// Compares the table with the list of all cases at compile time, so a language added to one but
// not the other stops the build.
static_assert(languageRawValues.listsExactly(languageAllCases));

std::string rawValue(Language language) {
    return std::string(languageRawValues.rawValue(language));
}

template <>
std::optional<Language> fromRawValue<Language>(std::string_view rawValue) {
    return languageRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, Language language) {
    json = rawValue(language);
}

void from_json(const nlohmann::json& json, Language& language) {
    language = json_decoding::enumerationCase<Language>(json, "language");
}

namespace {

// Root-locale lower case. Language identifiers are ASCII in practice, and ASCII lower-cases the
// same in every locale but Turkish and Azeri, which root is not: those are lowered here directly,
// so that choosing the language at start does not set up ICU's locale data and case mapping.
std::string lowercased(std::string_view text) {
    std::string lower(text);
    bool ascii = true;
    for (auto& character : lower) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // pass for ASCII.
        if (static_cast<unsigned char>(character) >= 0x80) {
            ascii = false;
            break;
        }
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    if (ascii) return lower;
    // The loop may have lowered a prefix already, and toUTF8String appends. Clearing first and
    // converting the untouched input keeps that prefix from appearing twice.
    lower.clear();
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lower);
    return lower;
}

// The language part of a language identifier: "_" read as "-", the first non-empty piece
// between "-", lower-cased. "ko_KR.UTF-8" gives "ko", "-en" gives "en".
std::string languagePart(std::string identifier) {
    for (auto& character : identifier) {
        if (character == '_') {
            character = '-';
        }
    }
    std::size_t start = 0;
    while (start < identifier.size()) {
        const auto end = identifier.find('-', start);
        // With no "-" left, npos as the length takes the rest. For "-en" the first piece is empty,
        // so start moves to 1 and the next piece is "en". "C.UTF-8" has a single piece, "c.utf-8",
        // which matches neither language.
        const auto piece = std::string_view(identifier).substr(start, end == std::string::npos ? end : end - start);
        if (!piece.empty()) {
            return lowercased(piece);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return "";
}

} // namespace

std::string systemEffectiveLanguageCode(const std::vector<std::string>& preferredLanguages) {
    for (const auto& identifier : preferredLanguages) {
        const auto language = languagePart(identifier);
        // Unsupported languages are passed over rather than ending the search: "fr_FR" followed by
        // "ko_KR" gives "ko".
        if (language == "en" || language == "ko") {
            return language;
        }
    }
    return "en";
}

std::vector<std::string> userPreferredLanguages() {
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string_view remaining(list);
        while (!remaining.empty()) {
            const auto colon = remaining.find(':');
            // Without a colon the length is npos and the entry is the whole remainder. "ko::en"
            // gives "ko" and "en", the empty entry being dropped.
            const auto entry = remaining.substr(0, colon);
            if (!entry.empty()) {
                languages.emplace_back(entry);
            }
            if (colon == std::string_view::npos) {
                break;
            }
            remaining.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            languages.emplace_back(value);
            // Only the first variable that is set counts: with LC_ALL "ko_KR.UTF-8" and LANG
            // "en_US.UTF-8", LANG is not looked at.
            break;
        }
    }
    return languages;
}

Language systemLanguage(const std::vector<std::string>& preferredLanguages) {
    return systemEffectiveLanguageCode(preferredLanguages) == "ko" ? Language::korean : Language::english;
}

Language defaultSystemLanguage() {
    // Initialised on the first call, which the language makes safe across threads; changes to the
    // environment after that have no effect.
    static const Language language = systemLanguage(userPreferredLanguages());
    return language;
}

Language decodedStoredLanguage(const nlohmann::json& json, const std::vector<std::string>& preferredLanguages) {
    if (!json.is_string()) {
        throw JSONDecodingError("language is not text");
    }
    // Unlike from_json, which throws on an unknown raw value, this falls through to the system
    // language, so one unfamiliar word does not fail the whole record.
    if (const auto language = fromRawValue<Language>(json.get_ref<const std::string&>())) {
        return *language;
    }
    return systemLanguage(preferredLanguages);
}

std::string localizedString(Language language, std::string_view korean) {
    if (language == Language::english) {
        return englishLocalizedString(korean);
    }
    return std::string(korean);
}

// Returns one of the given views without copying, so the chosen text must outlive the result.
std::string_view choosing(Language language, std::string_view korean, std::string_view english) {
    return language == Language::english ? english : korean;
}

} // namespace ulvo
