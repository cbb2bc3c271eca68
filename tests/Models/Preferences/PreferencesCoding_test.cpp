/*
 * Checks how the preferences record is written to JSON, read back and cleaned. Reading treats an
 * absent or null key as a request for that field's documented value, but a present value of the
 * wrong kind fails the whole record. Four kinds of collection and the hot key bindings are also
 * tidied on the way in, while colour values and the schema version pass through as read. Most
 * tests start from a fixture with every field set, change one key and compare whole records, so a
 * side effect on another field shows too. The preferred languages are passed in, which keeps
 * decoding independent of the machine that runs the tests.
 */
#include "Models/Preferences/Preferences.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/PreferencesFixtures.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// Two lists that the system rule resolves differently: Korean in front gives Korean, while French
// followed by British English gives English, because French is not one of the two languages.
const std::vector<std::string> koreanFirst{"ko-KR", "en-US"};
const std::vector<std::string> frenchThenBritish{"fr-FR", "en-GB"};

// The implicit conversion runs the record's JSON writer. Dates are written in whichever form is in
// force when this is called, seconds unless a scope has changed it.
json encoded(const Preferences& preferences) {
    return preferences;
}

// The languages matter only if the stored language is absent or is a text other than the two known
// ones. Callers that leave them out get Korean.
Preferences decodedIn(const json& value, const std::vector<std::string>& languages = koreanFirst) {
    return Preferences::decoded(value, languages);
}

// The record a decoder gives for an empty object: the defaults with media-key brightness off
// and the language of the given preferred languages.
Preferences absentRecord(Language language) {
    auto expected = Preferences::defaults();
    expected.mediaKeyBrightnessEnabled = false;
    expected.language = language;
    return expected;
}

TEST(PreferencesDefaults, HoldTheDocumentedValues) {
    const auto defaults = Preferences::defaults();
    // A record made with no arguments and the one from defaults() must not drift apart.
    EXPECT_EQ(defaults, Preferences{});
    EXPECT_EQ(defaults.schemaVersion, 1);
    EXPECT_TRUE(defaults.autoApplyEnabled);
    EXPECT_FALSE(defaults.urlPresetAutomationEnabled);
    EXPECT_TRUE(defaults.softwareColorCorrectionEnabled);
    EXPECT_EQ(defaults.textSize, TextSize::standard);
    EXPECT_EQ(defaults.appearance, Appearance::system);
    EXPECT_EQ(defaults.themeVariant, ThemeVariant::precision);
    // The default language depends on the machine, so it is compared with the result of the rule
    // and not with a fixed language.
    EXPECT_EQ(defaults.language, systemLanguage(userPreferredLanguages()));
    EXPECT_TRUE(defaults.displayAdjustments.empty());
    EXPECT_TRUE(defaults.customDDCInputSourcesByDisplayIdentity.empty());
    EXPECT_FALSE(defaults.lastSelectedDisplayIdentity.has_value());
    EXPECT_FALSE(defaults.protectedDisplayLayout.has_value());
    EXPECT_FALSE(defaults.brightnessSyncGroupID.has_value());
    EXPECT_FALSE(defaults.sceneHotKeysEnabled);
    EXPECT_EQ(defaults.sceneHotKeyBindings, SceneHotKeyBinding::defaultBindings());
    // The scene hot keys are off, but their five bindings are already filled in.
    EXPECT_EQ(defaults.sceneHotKeyBindings.size(), 5u);
    EXPECT_TRUE(defaults.emergencyRecoveryHotKeyEnabled);
    EXPECT_EQ(defaults.emergencyRecoveryHotKeyCombination.displayLabel(), "Super+Shift+L");
    EXPECT_FALSE(defaults.brightnessHotKeysEnabled);
    // On in a fresh record, but off when a stored record lacks the key. The decoding tests below
    // depend on this difference.
    EXPECT_TRUE(defaults.mediaKeyBrightnessEnabled);
    EXPECT_FALSE(defaults.mediaKeyVolumeEnabled);
    EXPECT_EQ(defaults.brightnessHotKeyScope, BrightnessHotKeyScope::cursorDisplay);
    EXPECT_EQ(defaults.brightnessHotKeyBindings, BrightnessHotKeyBinding::defaultBindings());
}

TEST(PreferencesDecoding, EmptyObjectGivesDefaultsWithMediaKeyBrightnessOff) {
    EXPECT_EQ(decodedIn(json::object(), koreanFirst), absentRecord(Language::korean));
    EXPECT_EQ(decodedIn(json::object(), frenchThenBritish), absentRecord(Language::english));
}

TEST(PreferencesDecoding, RoundTripsEveryFieldInBothDateForms) {
    const auto preferences = test::everyFieldSet();
    {
        const auto stored = encoded(preferences);
        // 810000000 seconds are exactly 9375 days. Counted from 1 January 2001, 9131 of them reach
        // 1 January 2026 and the other 244 reach 2 September, the same moment as the text in the
        // second block.
        EXPECT_EQ(stored["profileScheduleLastFiredAtByID"]["schedule-1"], 810000000.0);
        // Going through dump and parse shows that the values survive as text, not only as JSON
        // objects in memory.
        EXPECT_EQ(decodedIn(json::parse(stored.dump())), preferences);
    }
    {
        // The form holds until the end of this block, so writing and reading both happen under it.
        // Reading must stay inside, because the stored form refuses a date given as text.
        const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
        const auto document = encoded(preferences);
        EXPECT_EQ(document["profileScheduleLastFiredAtByID"]["schedule-1"], "2026-09-02T00:00:00Z");
        EXPECT_EQ(decodedIn(json::parse(document.dump())), preferences);
    }
}

// Each key, absent or null, gives its field the documented value while every other field keeps
// what was stored: the key names and the fields they fill must match one for one.
struct AbsentKeyCase {
    const char* key;
    // Applied to the expected record, not to the JSON: it puts one field at the value the decoder
    // has to give when the key is absent.
    std::function<void(Preferences&)> absentValue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. It names a failing case by its key.
void PrintTo(const AbsentKeyCase& c, std::ostream* out) {
    *out << c.key;
}

class PreferencesAbsentKey : public ::testing::TestWithParam<AbsentKeyCase> {};

TEST_P(PreferencesAbsentKey, TakesItsAbsentValueAndLeavesTheOthers) {
    const auto& c = GetParam();
    // Starting from a record with every field set means that a decoder which also reset a
    // neighbouring field would not match.
    auto expected = test::everyFieldSet();
    c.absentValue(expected);

    auto withNull = encoded(test::everyFieldSet());
    // Operator [] would quietly add a misspelt key, and the decoder ignores keys it does not know.
    // The check stops such a case before it can pass without testing anything.
    ASSERT_TRUE(withNull.contains(c.key));
    withNull[c.key] = nullptr;
    EXPECT_EQ(decodedIn(withNull), expected);

    // Built afresh, so the null from the first half plays no part in the second.
    auto without = encoded(test::everyFieldSet());
    without.erase(c.key);
    EXPECT_EQ(decodedIn(without), expected);
}

// The list is kept by hand: a new field is not covered until it gets a row. Its 35 rows match the
// 35 keys that the encoding test counts in a full record. The row for language expects Korean
// because decodedIn passes the Korean-first list when none is given.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, PreferencesAbsentKey,
    ::testing::Values(
        AbsentKeyCase{"schemaVersion", [](auto& p) { p.schemaVersion = 1; }},
        AbsentKeyCase{"autoApplyEnabled", [](auto& p) { p.autoApplyEnabled = true; }},
        AbsentKeyCase{"urlPresetAutomationEnabled", [](auto& p) { p.urlPresetAutomationEnabled = false; }},
        AbsentKeyCase{"softwareColorCorrectionEnabled", [](auto& p) { p.softwareColorCorrectionEnabled = true; }},
        AbsentKeyCase{"textSize", [](auto& p) { p.textSize = TextSize::standard; }},
        AbsentKeyCase{"appearance", [](auto& p) { p.appearance = Appearance::system; }},
        AbsentKeyCase{"themeVariant", [](auto& p) { p.themeVariant = ThemeVariant::precision; }},
        AbsentKeyCase{"language", [](auto& p) { p.language = Language::korean; }},
        AbsentKeyCase{"displayAdjustments", [](auto& p) { p.displayAdjustments.clear(); }},
        AbsentKeyCase{"advancedColorAdjustmentsByDisplayIdentity",
                      [](auto& p) { p.advancedColorAdjustmentsByDisplayIdentity.clear(); }},
        AbsentKeyCase{"displayAliasesByKey", [](auto& p) { p.displayAliasesByKey.clear(); }},
        AbsentKeyCase{"lastSelectedDisplayIdentity", [](auto& p) { p.lastSelectedDisplayIdentity.reset(); }},
        AbsentKeyCase{"customPresets", [](auto& p) { p.customPresets.clear(); }},
        AbsentKeyCase{"customScenes", [](auto& p) { p.customScenes.clear(); }},
        AbsentKeyCase{"customDisplayGroups", [](auto& p) { p.customDisplayGroups.clear(); }},
        AbsentKeyCase{"customSetupPresets", [](auto& p) { p.customSetupPresets.clear(); }},
        AbsentKeyCase{"profileSchedules", [](auto& p) { p.profileSchedules.clear(); }},
        AbsentKeyCase{"profileScheduleLastFiredAtByID", [](auto& p) { p.profileScheduleLastFiredAtByID.clear(); }},
        AbsentKeyCase{"protectedDisplayLayout", [](auto& p) { p.protectedDisplayLayout.reset(); }},
        AbsentKeyCase{"sdrHDRColorProfileAssignments", [](auto& p) { p.sdrHDRColorProfileAssignments.clear(); }},
        AbsentKeyCase{"customDDCInputSourcesByDisplayIdentity",
                      [](auto& p) { p.customDDCInputSourcesByDisplayIdentity.clear(); }},
        AbsentKeyCase{"brightnessSyncEnabled", [](auto& p) { p.brightnessSyncEnabled = false; }},
        AbsentKeyCase{"adaptiveBrightnessEnabled", [](auto& p) { p.adaptiveBrightnessEnabled = false; }},
        AbsentKeyCase{"softwareDimmingFallbackEnabled", [](auto& p) { p.softwareDimmingFallbackEnabled = false; }},
        AbsentKeyCase{"brightnessSyncGroupID", [](auto& p) { p.brightnessSyncGroupID.reset(); }},
        AbsentKeyCase{"brightnessSyncCalibrationOffsetsByDisplayIdentity",
                      [](auto& p) { p.brightnessSyncCalibrationOffsetsByDisplayIdentity.clear(); }},
        AbsentKeyCase{"sceneHotKeysEnabled", [](auto& p) { p.sceneHotKeysEnabled = false; }},
        AbsentKeyCase{"sceneHotKeyBindings",
                      [](auto& p) { p.sceneHotKeyBindings = SceneHotKeyBinding::defaultBindings(); }},
        AbsentKeyCase{"emergencyRecoveryHotKeyEnabled", [](auto& p) { p.emergencyRecoveryHotKeyEnabled = true; }},
        AbsentKeyCase{
            "emergencyRecoveryHotKeyCombination",
            [](auto& p) { p.emergencyRecoveryHotKeyCombination = HotKeyCombination::defaultEmergencyRecovery(); }},
        AbsentKeyCase{"brightnessHotKeysEnabled", [](auto& p) { p.brightnessHotKeysEnabled = false; }},
        // The one key whose absent value is not its default.
        AbsentKeyCase{"mediaKeyBrightnessEnabled", [](auto& p) { p.mediaKeyBrightnessEnabled = false; }},
        AbsentKeyCase{"mediaKeyVolumeEnabled", [](auto& p) { p.mediaKeyVolumeEnabled = false; }},
        AbsentKeyCase{"brightnessHotKeyScope",
                      [](auto& p) { p.brightnessHotKeyScope = BrightnessHotKeyScope::cursorDisplay; }},
        AbsentKeyCase{"brightnessHotKeyBindings",
                      [](auto& p) { p.brightnessHotKeyBindings = BrightnessHotKeyBinding::defaultBindings(); }}));

// The fixture has mediaKeyBrightnessEnabled false already; make sure the row above is not
// vacuous by decoding a record that has it on.
TEST(PreferencesDecoding, AbsentMediaKeyBrightnessTurnsAStoredTrueIntoFalse) {
    auto stored = encoded(Preferences::defaults());
    ASSERT_EQ(stored["mediaKeyBrightnessEnabled"], true);
    // Read once with the key in place, so that the false below can only come from its removal.
    EXPECT_TRUE(decodedIn(stored).mediaKeyBrightnessEnabled);
    stored.erase("mediaKeyBrightnessEnabled");
    EXPECT_FALSE(decodedIn(stored).mediaKeyBrightnessEnabled);
}

// A present value that cannot be read fails the whole record; nothing is filled in.
struct MalformedCase {
    const char* key;
    json value;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.key << " = " << c.value.dump();
}

class PreferencesMalformedValue : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(PreferencesMalformedValue, FailsTheWholeRecord) {
    const auto& c = GetParam();
    auto stored = encoded(test::everyFieldSet());
    // The rest of the record stays valid, so the error can only come from this key.
    stored[c.key] = c.value;
    EXPECT_THROW(decodedIn(stored), JSONDecodingError);
}

// The values are near misses as well as plain nonsense. A schema version of 1.5 is a number but
// not a whole one, and 1 does not count as true. A raw value of 70000 fails here, while 300 in the
// cleaning test below is read and then dropped. For language only a value that is not text fails,
// since an unknown text falls back to the system rule. The last case carries a valid combination,
// which leaves the direction as its fault.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesMalformedValue,
    ::testing::Values(
        MalformedCase{"schemaVersion", "1"}, MalformedCase{"schemaVersion", 1.5}, MalformedCase{"autoApplyEnabled", 1},
        MalformedCase{"mediaKeyBrightnessEnabled", "yes"}, MalformedCase{"textSize", "huge"},
        MalformedCase{"appearance", "auto"}, MalformedCase{"themeVariant", "classic"},
        MalformedCase{"brightnessHotKeyScope", "mainDisplay"}, MalformedCase{"language", 3},
        MalformedCase{"displayAdjustments", json::array()},
        MalformedCase{"displayAdjustments", json{{"D1", {{"contrast", 1}}}}},
        MalformedCase{"advancedColorAdjustmentsByDisplayIdentity", json{{"D1", {{"saturation", "high"}}}}},
        MalformedCase{"displayAliasesByKey", json{{"D1", 1}}}, MalformedCase{"lastSelectedDisplayIdentity", 5},
        MalformedCase{"customPresets", json::object()}, MalformedCase{"customPresets", json::array({{{"id", "x"}}})},
        MalformedCase{"customScenes", json::array({1})},
        MalformedCase{"customDisplayGroups", json::array({{{"id", "g"}}})},
        MalformedCase{"customSetupPresets", json::array({{{"id", "s"}}})},
        MalformedCase{"profileSchedules", json::array({{{"id", "s"}}})},
        // Stored preferences keep dates as seconds since 2001, not as text.
        MalformedCase{"profileScheduleLastFiredAtByID", json{{"s", "2026-01-01T00:00:00Z"}}},
        MalformedCase{"protectedDisplayLayout", "left"},
        MalformedCase{"sdrHDRColorProfileAssignments", json::array({{{"isEnabled", true}}})},
        MalformedCase{"customDDCInputSourcesByDisplayIdentity", json{{"D1", {{{"id", "a"}, {"name", "b"}}}}}},
        MalformedCase{"customDDCInputSourcesByDisplayIdentity",
                      json{{"D1", {{{"id", "a"}, {"name", "b"}, {"rawValue", 70000}}}}}},
        MalformedCase{"brightnessSyncGroupID", false},
        // A Boolean is no number, even where the JSON library would convert it.
        MalformedCase{"brightnessSyncCalibrationOffsetsByDisplayIdentity", json{{"D1", true}}},
        MalformedCase{"sceneHotKeyBindings", json::array({{{"id", "x"}}})},
        MalformedCase{"emergencyRecoveryHotKeyCombination",
                      json{{"keyCode", -1}, {"keyLabel", "L"}, {"modifiers", json::array()}}},
        MalformedCase{"emergencyRecoveryHotKeyCombination",
                      json{{"keyCode", 37}, {"keyLabel", "L"}, {"modifiers", {"hyper"}}}},
        MalformedCase{"brightnessHotKeyBindings",
                      json::array({{{"id", "b"},
                                    {"direction", "sideways"},
                                    {"enabled", true},
                                    {"combination", json(HotKeyCombination::defaultBrightnessUp())}}})}));

TEST(PreferencesDecoding, ARecordThatIsNoObjectFails) {
    // Null in place of the whole record is an error, although null under a single key counts as
    // absent.
    for (const json& value : {json::array(), json("preferences"), json(nullptr), json(1)}) {
        EXPECT_THROW(decodedIn(value), JSONDecodingError) << value.dump();
    }
}

TEST(PreferencesDecoding, KeysOutsideTheRecordAreIgnored) {
    auto stored = encoded(test::everyFieldSet());
    // The extra key causes no error and leaves no trace: the result equals the record without it.
    stored["futureSetting"] = json{{"anything", 1}};
    EXPECT_EQ(decodedIn(stored), test::everyFieldSet());
}

struct LanguageCase {
    json stored;
    std::vector<std::string> preferredLanguages;
    Language expected;
};

TEST(PreferencesDecoding, StoredLanguageOutsideTheTwoFollowsTheSystemRule) {
    // The first two rows show that a known language wins over the preferred ones. "Korean" with a
    // capital letter is not the stored name, so with French preferred it gives English. In the
    // last row "ko" without a region is enough to give Korean.
    const std::vector<LanguageCase> cases{
        {"korean", {"fr-FR"}, Language::korean},   {"english", {"ko-KR"}, Language::english},
        {"system", koreanFirst, Language::korean}, {"system", frenchThenBritish, Language::english},
        {"system", {"fr-FR"}, Language::english},  {"Korean", koreanFirst, Language::korean},
        {"Korean", {"fr-FR"}, Language::english},  {"", {"ko"}, Language::korean},
    };
    for (const auto& c : cases) {
        // An object with one key is a complete input here, because every other key may be absent.
        EXPECT_EQ(decodedIn(json{{"language", c.stored}}, c.preferredLanguages).language, c.expected)
            << c.stored.dump() << " with " << c.preferredLanguages.front();
    }
}

TEST(PreferencesDecoding, SanitisesTheFourCleanedFields) {
    auto stored = encoded(Preferences::defaults());
    // The key is trimmed to "D1" and its values are brought into range: saturation 3 becomes 2,
    // vibrance -1 becomes 0, hue 200 becomes 180, and grayscale 0.5 stays. The second entry names
    // only a saturation of 1, which changes nothing, so it is dropped.
    stored["advancedColorAdjustmentsByDisplayIdentity"] = {
        {"  D1\n", {{"saturation", 3}, {"vibranceAmount", -1}, {"hueRotationDegrees", 200}, {"grayscaleAmount", 0.5}}},
        {"neutral", {{"saturation", 1}}},
    };
    // Only the dock source is kept, with its name trimmed. D2 loses its single source, whose raw
    // value is 300, and so disappears from the map.
    stored["customDDCInputSourcesByDisplayIdentity"] = {
        {" D1 ",
         {{{"id", "hdmi"}, {"name", "HDMI"}, {"rawValue", 17}},
          {{"id", "dock"}, {"name", " Dock "}, {"rawValue", 41}}}},
        {"D2", {{{"id", "big"}, {"name", "Big"}, {"rawValue", 300}}}},
    };
    // An offset of 0.9 is limited to 0.3, and one as small as 0.0000001 is treated as no offset
    // and dropped.
    stored["brightnessSyncCalibrationOffsetsByDisplayIdentity"] = {{"D1", 0.9}, {"D2", 0.0000001}};
    // The stored list holds one custom binding and none of the defaults. Decoding puts the
    // defaults back and places the custom one after them.
    stored["sceneHotKeyBindings"] =
        json::array({json(SceneHotKeyBinding{"mine", "custom", true, HotKeyCombination{1, "S", {}}})});
    // An empty list does not mean "no bindings": it decodes to the default ones.
    stored["brightnessHotKeyBindings"] = json::array();

    const auto decoded = decodedIn(stored);
    EXPECT_EQ(decoded.advancedColorAdjustmentsByDisplayIdentity,
              (std::map<std::string, AdvancedColorAdjustment>{{"D1", {2, 0, 180, 0.5}}}));
    EXPECT_EQ(decoded.customDDCInputSourcesByDisplayIdentity,
              (std::map<std::string, std::vector<CustomDDCInputSource>>{{"D1", {{"dock", "Dock", 41}}}}));
    EXPECT_EQ(decoded.brightnessSyncCalibrationOffsetsByDisplayIdentity, (std::map<std::string, double>{{"D1", 0.3}}));
    auto expectedScenes = SceneHotKeyBinding::defaultBindings();
    expectedScenes.push_back(SceneHotKeyBinding{"mine", "custom", true, HotKeyCombination{1, "S", {}}});
    EXPECT_EQ(decoded.sceneHotKeyBindings, expectedScenes);
    EXPECT_EQ(decoded.brightnessHotKeyBindings, BrightnessHotKeyBinding::defaultBindings());
}

TEST(PreferencesDecoding, ColourValuesAndSchemaVersionStayAsRead) {
    auto stored = encoded(Preferences::defaults());
    ColorAdjustment unsafe;
    // Unlike the advanced adjustments, these values are not limited while decoding, so code that
    // uses a decoded record cannot rely on a range. The schema version 99 is likewise kept and
    // neither refused nor reset to 1.
    unsafe.gamma = 4;
    stored["displayAdjustments"] = {{"D1", unsafe}};
    stored["schemaVersion"] = 99;
    const auto decoded = decodedIn(stored);
    EXPECT_EQ(decoded.displayAdjustments.at("D1").gamma, 4);
    EXPECT_EQ(decoded.schemaVersion, 99);
}

TEST(PreferencesEncoding, WritesEveryKeyButTheEmptyOptionals) {
    const auto stored = encoded(Preferences::defaults());
    // A full record has 35 keys; the three optionals are empty in the defaults and are left out,
    // which gives 32. Both counts change when a field is added.
    EXPECT_EQ(stored.size(), 32u);
    for (const char* optional : {"lastSelectedDisplayIdentity", "protectedDisplayLayout", "brightnessSyncGroupID"}) {
        EXPECT_FALSE(stored.contains(optional)) << optional;
        EXPECT_TRUE(encoded(test::everyFieldSet()).contains(optional)) << optional;
    }
    EXPECT_EQ(encoded(test::everyFieldSet()).size(), 35u);
    // Empty collections are written, as an object or an array according to their kind; only empty
    // optionals are left out.
    EXPECT_EQ(stored["displayAdjustments"], json::object());
    EXPECT_EQ(stored["customPresets"], json::array());
    EXPECT_EQ(stored["schemaVersion"], 1);
    EXPECT_EQ(stored["textSize"], "standard");
    EXPECT_EQ(stored["themeVariant"], "precision");
    EXPECT_EQ(stored["brightnessHotKeyScope"], "cursorDisplay");
    // The stored modifier is "command", although the label shown for the same combination is
    // "Super+Shift+L".
    EXPECT_EQ(stored["emergencyRecoveryHotKeyCombination"],
              (json{{"keyCode", 37}, {"keyLabel", "L"}, {"modifiers", {"command", "shift"}}}));
}

TEST(PreferencesSanitisers, AdvancedColourKeysAreTrimmedValuesClampedAndNeutralOnesDropped) {
    using Adjustments = std::map<std::string, AdvancedColorAdjustment>;
    // D3 and D4 mark the tolerance: a saturation 0.0000005 away from 1 counts as neutral and is
    // dropped, while 0.000002 away is kept as it is. The last key is blank after trimming, so its
    // entry goes even though its value would be usable.
    EXPECT_EQ(Preferences::sanitizedAdvancedColorAdjustmentsByDisplayIdentity({{"  D1\n", {3, -1, 200, 0.5}},
                                                                               {"D2", {1, 0, 0, 0}},
                                                                               {"D3", {1.0000005, 0, 0, 0}},
                                                                               {"D4", {1.000002, 0, 0, 0}},
                                                                               {" \t", {2, 0, 0, 0}}}),
              (Adjustments{{"D1", {2, 0, 180, 0.5}}, {"D4", {1.000002, 0, 0, 0}}}));
    // A neutral value under a key that trims to an earlier one removes the earlier value.
    EXPECT_EQ(
        Preferences::sanitizedAdvancedColorAdjustmentsByDisplayIdentity({{" D1", {2, 0, 0, 0}}, {"D1", {1, 0, 0, 0}}}),
        Adjustments{});
}

TEST(PreferencesSanitisers, CustomInputSourcesKeepOnlyUsableUniqueSources) {
    using Sources = std::map<std::string, std::vector<CustomDDCInputSource>>;
    // The first source and the one with raw value 300 are removed, the third has a blank name, and
    // the fourth stays with its name trimmed.
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
                  {{"D1", {{"a", "HDMI", 17}, {"b", "Big", 300}, {"c", "   ", 40}, {"d", " Dock ", 41}}}}),
              (Sources{{"D1", {{"d", "Dock", 41}}}}));
    // Raw value 41 appears twice and the first source keeps it. A blank id does not cost a source
    // its place: it gets one made from its raw value, here 42.
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
                  {{"D1", {{"first", "One", 41}, {"second", "Two", 41}, {" ", "Blank id", 42}}}}),
              (Sources{{"D1", {{"first", "One", 41}, {"custom-ddc-input-42", "Blank id", 42}}}}));
    // Sources that share an id but differ in raw value are all kept. The first keeps "dock", and
    // the later ones get their raw value appended, giving "dock-6" and "dock-7".
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
                  {{"D1", {{"dock", "Left", 5}, {"dock", "Right", 6}, {"dock", "Third", 7}}}}),
              (Sources{{"D1", {{"dock", "Left", 5}, {"dock-6", "Right", 6}, {"dock-7", "Third", 7}}}}));
    // Ids are unique per display only; a display left without sources disappears.
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity({{"D1", {{"dock", "Dock", 5}}},
                                                                            {"D2", {{"dock", "Dock", 5}}},
                                                                            {"D3", {{"x", "HDMI", 18}}},
                                                                            {"  ", {{"y", "Lost", 50}}}}),
              (Sources{{"D1", {{"dock", "Dock", 5}}}, {"D2", {{"dock", "Dock", 5}}}}));
    // Two keys that trim to one text: a list cleaned to nothing leaves its own key out and never
    // takes away the other key's list, whichever comes first.
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
                  {{"D1", {{"dock", "Dock", 5}}}, {"D1 ", {{"x", "HDMI", 17}}}}),
              (Sources{{"D1", {{"dock", "Dock", 5}}}}));
    // Here the list that is cleaned to nothing sits under the key that needs no trimming, and that
    // gives it no precedence over the other one.
    EXPECT_EQ(Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
                  {{" D1", {{"dock", "Dock", 5}}}, {"D1", {{"y", "  ", 40}}}}),
              (Sources{{"D1", {{"dock", "Dock", 5}}}}));
}

} // namespace
} // namespace ulvo
