/*
 * Checks how the interface language is stored, chosen and derived from the system, and that a
 * second stored enumeration follows the same JSON rules. The derivation runs in two steps:
 * userPreferredLanguages() turns locale variables into an ordered list, and systemLanguage() picks
 * a language from it. Most tests pass that list directly; the one that reads the real environment
 * sets it through ScopedLocaleEnvironment, which changes process-wide state until its block ends.
 */
#include "Models/Language.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/OutputFilter.h"

namespace ulvo {
namespace {

TEST(Language, KoreanTextIsShownAsWritten) {
    for (const char* text : {"활성 디스플레이를 찾지 못했습니다.", "", "Display 3", "주 디스플레이 · 내장"}) {
        EXPECT_EQ(localizedString(Language::korean, text), text);
    }
}

// The Korean text is the second argument and the English one the third; both are plain strings, so
// a swap would compile.
TEST(Language, RecordsChooseTheirOwnEnglishText) {
    EXPECT_EQ(choosing(Language::english, "내장", "Built-in"), "Built-in");
    EXPECT_EQ(choosing(Language::korean, "내장", "Built-in"), "내장");
}

// Stored enumerations read back their own raw values and refuse any other text.
TEST(StoredEnumerations, RawValuesRoundTripThroughJSON) {
    EXPECT_EQ(nlohmann::json(Language::english), "english");
    EXPECT_EQ(nlohmann::json("korean").get<Language>(), Language::korean);
    // Matching is exact, including case. fromRawValue() reports a miss as nullopt, while decoding
    // from JSON throws.
    EXPECT_EQ(fromRawValue<Language>("English"), std::nullopt);
    EXPECT_THROW(nlohmann::json("japanese").get<Language>(), JSONDecodingError);
    // A number is not read as an enumerator's position.
    EXPECT_THROW(nlohmann::json(0).get<Language>(), JSONDecodingError);

    EXPECT_EQ(nlohmann::json(OutputFilter::invert), "invert");
    EXPECT_EQ(nlohmann::json("none").get<OutputFilter>(), OutputFilter::none);
    EXPECT_EQ(fromRawValue<OutputFilter>("inverted"), std::nullopt);
}

TEST(Language, SystemLanguageIsTheFirstEnglishOrKoreanEntry) {
    struct Case {
        std::vector<std::string> preferredLanguages;
        const char* code;
    };
    // Lower case by Unicode's rules beyond ASCII: the Kelvin sign is a capital K.
    const std::vector<Case> cases{
        {{"zh-Hans", "ko_KR"}, "ko"}, {{"EN-us"}, "en"},   {{}, "en"},
        {{"fr-FR", "en-GB"}, "en"},   {{"fr-FR"}, "en"},   {{"ko-KR", "en-US"}, "ko"},
        {{"en", "ko"}, "en"},         {{"-ko-KR"}, "ko"},  {{"ko_KR.UTF-8"}, "ko"},
        {{"C", "POSIX", "KO"}, "ko"}, {{"korean"}, "en"},  {{"", "-", "ko"}, "ko"},
        {{"\u212Ao_KR"}, "ko"},       {{"\u00C9N"}, "en"}, {{"\u00C9N", "KO"}, "ko"},
    };
    for (const auto& c : cases) {
        // front() on an empty vector is undefined, so the empty row gets a fixed name.
        const auto shown = c.preferredLanguages.empty() ? std::string("(empty)") : c.preferredLanguages.front();
        EXPECT_EQ(systemEffectiveLanguageCode(c.preferredLanguages), c.code) << shown;
        EXPECT_EQ(systemLanguage(c.preferredLanguages),
                  std::string(c.code) == "ko" ? Language::korean : Language::english)
            << shown;
    }
}

// Sets the locale variables for the life of the object and puts the previous values back.
class ScopedLocaleEnvironment {
public:
    // All four variables are cleared before any is set, so the machine's own locale can't leak
    // into a test. Pass only variables listed in names: others would be set but not put back.
    explicit ScopedLocaleEnvironment(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const char* name : names) {
            const char* previous = std::getenv(name);
            // The value is copied because later setenv or unsetenv calls may invalidate getenv's
            // pointer. nullopt marks a variable that was unset, which differs from one set to "".
            saved_.emplace_back(name, previous == nullptr ? std::nullopt : std::optional<std::string>(previous));
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) {
            ::setenv(name, value, 1);
        }
    }
    ~ScopedLocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Language, PreferredLanguagesComeFromTheLocaleEnvironment) {
    {
        // LANGUAGE is split at ":" and its empty part dropped. LC_MESSAGES then adds one entry and
        // hides LANG.
        const ScopedLocaleEnvironment environment(
            {{"LANGUAGE", "fr::ko_KR"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}});
        EXPECT_EQ(userPreferredLanguages(), (std::vector<std::string>{"fr", "ko_KR", "de_DE.UTF-8"}));
        EXPECT_EQ(systemLanguage(userPreferredLanguages()), Language::korean);
    }
    {
        // An empty LC_ALL counts as unset, so LANG is used.
        const ScopedLocaleEnvironment environment({{"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}});
        EXPECT_EQ(userPreferredLanguages(), (std::vector<std::string>{"ko_KR.UTF-8"}));
    }
    {
        // "C" is a real value: it hides LANG's Korean, and the result falls back to English.
        const ScopedLocaleEnvironment environment({{"LC_ALL", "C"}, {"LANG", "ko_KR.UTF-8"}});
        EXPECT_EQ(userPreferredLanguages(), (std::vector<std::string>{"C"}));
        EXPECT_EQ(systemLanguage(userPreferredLanguages()), Language::english);
    }
    {
        const ScopedLocaleEnvironment environment({});
        EXPECT_TRUE(userPreferredLanguages().empty());
    }
}

// The preferred languages in the second argument matter for "system"; the first two checks pass a
// contrary list to show that an explicit choice wins.
TEST(Language, StoredLanguageAcceptsAnyTextButNothingElse) {
    EXPECT_EQ(decodedStoredLanguage("english", {"ko"}), Language::english);
    EXPECT_EQ(decodedStoredLanguage("korean", {"en"}), Language::korean);
    EXPECT_EQ(decodedStoredLanguage("system", {"ko-KR"}), Language::korean);
    EXPECT_EQ(decodedStoredLanguage("system", {"de"}), Language::english);
    for (const nlohmann::json& value : {nlohmann::json(1), nlohmann::json(true), nlohmann::json::object()}) {
        EXPECT_THROW(decodedStoredLanguage(value, {"ko"}), JSONDecodingError) << value.dump();
    }
}

} // namespace
} // namespace ulvo
