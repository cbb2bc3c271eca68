/*
 * Checks the lists of on/off values taken from a preferences record and the table of switches with
 * their status texts. A list is built from a record, either for the four summarized switches or
 * for every Boolean field, then asked by member pointer, written into a JSON object and read back.
 * Reading is strict: a missing or mistyped value throws instead of counting as off. The table test
 * ties each row to one member and to texts that no other row uses.
 */
#include "Models/Preferences/PreferenceSwitchValues.h"

#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/PreferencesFixtures.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Language.h"

namespace ulvo {
namespace {

// The summaries of the saved settings (the command line's `settings` and `diagnostics`, the
// diagnostic report) list these four switches; scripts and support read them under these keys.
TEST(PreferenceSwitchValues, SummariesListTheFourSummarizedSwitchesInTheTablesOrder) {
    auto preferences = Preferences::defaults();
    preferences.autoApplyEnabled = false;
    preferences.softwareColorCorrectionEnabled = true;
    preferences.brightnessSyncEnabled = true;
    preferences.sceneHotKeysEnabled = false;
    // This switch is on but outside the summary, so it must not turn up in the expected list.
    preferences.softwareDimmingFallbackEnabled = true;
    const PreferenceSwitchValues expected{{{"autoApplyEnabled", false},
                                           {"softwareColorCorrectionEnabled", true},
                                           {"brightnessSyncEnabled", true},
                                           {"sceneHotKeysEnabled", false}}};
    const auto summarized = PreferenceSwitchValues::summarizedOf(preferences);
    EXPECT_EQ(summarized, expected);

    auto allOff = expected;
    // The binding is by reference, so this changes the copy's values and keeps its keys and order.
    for (auto& [key, on] : allOff.values) on = false;
    EXPECT_EQ(PreferenceSwitchValues::summarizedAllOff(), allOff);

    EXPECT_TRUE(summarized.isOn(&Preferences::brightnessSyncEnabled));
    EXPECT_FALSE(summarized.isOn(&Preferences::autoApplyEnabled));
    // A switch the summary does not list is a fault of the asking text, never a quiet "off".
    EXPECT_THROW((void)summarized.isOn(&Preferences::softwareDimmingFallbackEnabled), std::out_of_range);
}

TEST(PreferenceSwitchValues, EverySwitchOfTheRecordHoldsEachBooleanField) {
    const auto full = test::everyFieldOffItsDefault();
    const auto every = PreferenceSwitchValues::everySwitchOf(full);
    std::set<std::string> keys;
    for (const auto& [key, on] : every.values) keys.insert(key);
    std::set<std::string> booleanKeys;
    forEachPreferenceField([&]<typename Field>(Field field) {
        // The call to isOn is compiled only for Boolean fields; fields of other types are
        // discarded here at compile time.
        if constexpr (std::is_same_v<typename Field::Value, bool>) {
            booleanKeys.insert(field.key);
            EXPECT_EQ(every.isOn(Field::member), full.*Field::member) << field.key;
        }
    });
    EXPECT_EQ(keys, booleanKeys);
    // The sets hide repeated keys, so equal counts are needed to show that no switch is listed
    // twice.
    EXPECT_EQ(every.values.size(), booleanKeys.size());
}

TEST(PreferenceSwitchValues, WrittenUnderTheirKeysAndReadBackStrictly) {
    auto preferences = Preferences::defaults();
    preferences.brightnessSyncEnabled = true;
    preferences.autoApplyEnabled = false;
    const auto switches = PreferenceSwitchValues::summarizedOf(preferences);
    // The unrelated key shows that writing adds to the object and does not replace it.
    nlohmann::json object = {{"other", 1}};
    switches.writeTo(object);
    EXPECT_EQ(object, (nlohmann::json{{"other", 1},
                                      {"autoApplyEnabled", false},
                                      {"softwareColorCorrectionEnabled", true},
                                      {"brightnessSyncEnabled", true},
                                      {"sceneHotKeysEnabled", false}}));
    EXPECT_EQ(PreferenceSwitchValues::summarizedFrom(object), switches);

    const struct {
        const char* name;
        void (*spoil)(nlohmann::json&);
    } cases[] = {
        {"missing", [](nlohmann::json& json) { json.erase("sceneHotKeysEnabled"); }},
        {"null", [](nlohmann::json& json) { json["autoApplyEnabled"] = nullptr; }},
        {"a number", [](nlohmann::json& json) { json["brightnessSyncEnabled"] = 1; }},
        {"text", [](nlohmann::json& json) { json["softwareColorCorrectionEnabled"] = "true"; }},
    };
    for (const auto& c : cases) {
        // Each case spoils its own copy, so exactly one of the four values is wrong at a time.
        auto spoiled = object;
        c.spoil(spoiled);
        EXPECT_THROW((void)PreferenceSwitchValues::summarizedFrom(spoiled), JSONDecodingError) << c.name;
    }
}

// Each switch of the settings window reports a status text of its own in both languages; a row
// added without its English text fails here.
TEST(PreferenceSwitchTable, EveryRowHasItsOwnTextsTranslatedIntoEnglish) {
    std::set<std::string> texts;
    for (const PreferenceSwitch& row : preferenceSwitches) {
        // Addresses are compared, not contents: if two rows had the same member, the lookup could
        // return only one of them and the other would fail here.
        EXPECT_EQ(preferenceSwitch(row.member), &row) << row.statusWhenOn << " has two rows";
        for (const char* text : {row.statusWhenOn, row.statusWhenOff}) {
            // One set serves all rows and both states, so an "on" text equal to an "off" text
            // fails as well.
            EXPECT_TRUE(texts.insert(text).second) << text << " is the text of two switches";
            // The Korean text is itself the lookup key, and a text without a translation comes
            // back unchanged, which is what this detects.
            EXPECT_NE(localizedString(Language::english, text), text) << text << " has no English text";
            EXPECT_EQ(localizedString(Language::korean, text), text);
        }
    }
    // Checked while compiling, so a switch moved into or out of the table stops the build.
    static_assert(isPreferenceSwitch(&Preferences::brightnessSyncEnabled));
    static_assert(!isPreferenceSwitch(&Preferences::softwareColorCorrectionEnabled),
                  "software colour correction has a setter of its own");
}

} // namespace
} // namespace ulvo
