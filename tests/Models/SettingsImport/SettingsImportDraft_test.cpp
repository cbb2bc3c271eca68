/*
 * Checks what is worked out from imported preferences before they are applied. The draft gathers
 * the displays that carry values in the file, the mapping step matches them with the connected
 * displays, and the labels and the summary put the result into words. The display rows come from
 * three maps keyed by display identity, and the tests fix how those maps are merged, sorted and
 * matched.
 */
#include "Models/SettingsImport/SettingsImportDraft.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/SettingsImport/CanonicalTextOrder.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"
#include "Models/SettingsImport/SettingsImportSummary.h"
#include "Models/SettingsImport/SettingsImportFixtures.h"

namespace ulvo {
namespace {

using test::warmAdjustment;

// The keys of the three maps are merged into one row per display. The flags of a row stand for
// colour values, brightness offsets and custom input sources, in that order.
TEST(SettingsImportDraft, ListsEveryDisplayThatCarriesValuesInCanonicalOrder) {
    Preferences preferences;
    // "e" with a combining acute sorts as the precomposed "é", after "f", although its bytes
    // come first.
    preferences.displayAdjustments["e\xCC\x81x"] = warmAdjustment(0.1);
    preferences.displayAdjustments["f"] = warmAdjustment(0.2);
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity["c"] = 0.1;
    // The display f is now in two maps and must still give one row, with both flags set.
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity["f"] = -0.1;
    preferences.customDDCInputSourcesByDisplayIdentity["b"] = {{"dock", "Dock", 40}};
    preferences.lastSelectedDisplayIdentity = "c";

    const auto draft = SettingsImportDraft::fromPreferences(preferences);

    // This list holds only displays with colour values, so b and c are missing here although they
    // have rows in the states below.
    ASSERT_EQ(draft.importedDisplayAdjustments.size(), 2U);
    EXPECT_EQ(draft.importedDisplayAdjustments[0].identityRawValue, "f");
    EXPECT_EQ(draft.importedDisplayAdjustments[0].adjustment, warmAdjustment(0.2));
    EXPECT_EQ(draft.importedDisplayAdjustments[1].identityRawValue, "e\xCC\x81x");
    const std::vector<SettingsImportDisplayState> expected{
        {"b", false, false, true},
        {"c", false, true, false},
        {"f", true, true, false},
        {"e\xCC\x81x", true, false, false},
    };
    EXPECT_EQ(draft.importedDisplayStates, expected);
    EXPECT_EQ(draft.importedSelectedDisplayIdentityRawValue, "c");
    EXPECT_EQ(draft.preferences, preferences);
    // Each draft gets its own id, even when it is made from the same preferences, so two imports
    // of one file can be told apart.
    EXPECT_FALSE(SettingsImportDraft::fromPreferences(preferences).id == draft.id);
}

// The two spellings of é compare as equal and keep the order they came in. Sorting by bytes would
// swap them, since the spelling with a combining mark starts with a plain e (0x65) and the other
// with 0xC3.
TEST(CanonicalTextOrder, EquivalentSpellingsKeepTheirOrder) {
    const std::vector<std::string> sorted = canonicallySorted({"\xC3\xA9", "b", "e\xCC\x81", "a"});
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "\xC3\xA9", "e\xCC\x81"}));
}

// A display is matched when exactly one connected display has its identity. The twins share
// theirs, so neither can be picked, and the vendor-9 display is not connected; both keep their row
// in the result, but without a target.
TEST(SettingsImportDisplayMapping, ProposesOnlyDisplaysWithOneUnmistakableIdentity) {
    const test::ImportDesk desk;
    Preferences preferences;
    preferences.displayAdjustments[desk.serial()] = warmAdjustment(0.1);
    preferences.displayAdjustments[desk.solo()] = warmAdjustment(0.2);
    preferences.displayAdjustments[desk.twin()] = warmAdjustment(0.3);
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity["vendor-9-model-9-serial-9-external"] = 0.1;
    preferences.displayAliasesByKey[desk.serial()] = "  왼쪽 ";
    // An alias of nothing but white space counts as no alias. That is why the third value of the
    // solo row is empty, while the serial row, whose alias has text between the spaces, keeps its
    // key.
    preferences.displayAliasesByKey[desk.solo()] = " \n ";
    const auto draft = SettingsImportDraft::fromPreferences(preferences);

    const auto mappings = SettingsImportDisplayMapping::defaultMappings(draft, desk.displays());

    const std::vector<SettingsImportDisplayMapping> expected{
        {desk.serial(), desk.serial(), desk.serial(), desk.serial()},
        {desk.solo(), desk.solo(), std::nullopt, desk.soloAliasKey()},
        {desk.twin(), std::nullopt, std::nullopt, std::nullopt},
        {"vendor-9-model-9-serial-9-external", std::nullopt, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(mappings, expected);
}

// An alias alone does not make a display worth mapping, as it is not one of the three kinds of
// values that produce a row.
TEST(SettingsImportDisplayMapping, FileWithoutPerDisplayValuesHasNothingToMap) {
    Preferences preferences;
    preferences.displayAliasesByKey["k"] = "왼쪽";
    const auto draft = SettingsImportDraft::fromPreferences(preferences);

    EXPECT_TRUE(draft.importedDisplayStates.empty());
    EXPECT_TRUE(SettingsImportDisplayMapping::defaultMappings(draft, test::ImportDesk{}.displays()).empty());
}

// Up to 36 characters are shown whole; a longer identity is cut to its first 33 with an ellipsis
// added. The vendor and model are found by their markers, so both orders of the parts give
// 1234/5678.
TEST(SettingsImportDisplayAdjustment, LabelsNameTheModelOrShortenLongIdentities) {
    const std::string thirtySix(36, 'x');
    // Built in a loop, because the fill constructor of std::string repeats a single char and this
    // syllable takes three bytes. The text is 108 bytes long but has 36 characters, so it must not
    // be shortened.
    const std::string hangul36 = [] {
        std::string text;
        for (int index = 0; index < 36; ++index) {
            text += "가";
        }
        return text;
    }();
    const struct {
        std::string identity;
        std::string label;
    } cases[] = {
        {"vendor-1234-model-5678-serial-901-external", "저장된 디스플레이 1234/5678"},
        {"model-5678--vendor-1234", "저장된 디스플레이 1234/5678"},
        // A marker at the end has no piece after it.
        {"vendor-1-model", "vendor-1-model"},
        {thirtySix, thirtySix},
        {thirtySix + "y", std::string(33, 'x') + "…"},
        {hangul36, hangul36},
        // Characters are counted as the user sees them: a letter with a combining mark is one.
        {std::string(32, 'x') + "e\xCC\x81" + "1234", std::string(32, 'x') + "e\xCC\x81…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsImportDisplayAdjustment::displayLabel(c.identity), c.label) << c.identity;
    }
}

// The title names the kind only when exactly one flag is set. With two or three, and also with
// none, it falls back to the general wording for settings per display.
TEST(SettingsImportDisplayState, TitlesNameTheSingleKindOrSayPerDisplaySettings) {
    const struct {
        SettingsImportDisplayState state;
        std::vector<std::string> labels;
        const char* connected;
        const char* skipped;
    } cases[] = {
        {{"k", true, false, false}, {"색상값"}, "가져온 색상값 연결", "가져온 색상값 건너뛰기"},
        {{"k", false, false, true},
         {"사용자 지정 입력 소스"},
         "가져온 사용자 지정 입력 소스 연결",
         "가져온 사용자 지정 입력 소스 건너뛰기"},
        {{"k", true, true, false}, {"색상값", "밝기 보정"}, "가져온 화면별 설정 연결", "가져온 화면별 설정 건너뛰기"},
        {{"k", true, true, true},
         {"색상값", "밝기 보정", "사용자 지정 입력 소스"},
         "가져온 화면별 설정 연결",
         "가져온 화면별 설정 건너뛰기"},
        {{"k", false, false, false}, {}, "가져온 화면별 설정 연결", "가져온 화면별 설정 건너뛰기"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.state.displayStateLabels(), c.labels);
        EXPECT_EQ(c.state.importTitleConnected(), c.connected);
        EXPECT_EQ(c.state.importTitleSkipped(), c.skipped);
    }
}

TEST(SettingsImportSummary, CountsTheFilesOwnValues) {
    Preferences preferences;
    // The sources are counted across displays: two for a and one for b make 3, not the 2 entries
    // of the map.
    preferences.customDDCInputSourcesByDisplayIdentity = {{"a", {{"x", "X", 40}, {"y", "Y", 41}}},
                                                          {"b", {{"z", "Z", 42}}}};
    preferences.profileSchedules = {{"s1", "아침", "work", ProfileSchedule::Wake{}, true},
                                    {"s2", "저녁", "night", ProfileSchedule::Wake{}, false}};
    // Relies on default preferences coming with at least one scene binding and with all of them
    // enabled. The expected count below is therefore the total minus one and needs no fixed
    // number.
    preferences.sceneHotKeyBindings[0].enabled = false;
    preferences.brightnessHotKeyScope = BrightnessHotKeyScope::allVisibleDisplays;
    // A layout with only default contents still counts as present; the summary tells whether there
    // is one, not what it holds.
    preferences.protectedDisplayLayout = ProtectedDisplayLayout{};

    const auto summary = SettingsImportSummary::of(preferences);

    EXPECT_EQ(summary.customDDCInputSourceCount, 3);
    EXPECT_EQ(summary.profileScheduleCount, 2);
    EXPECT_EQ(summary.enabledProfileScheduleCount, 1);
    EXPECT_TRUE(summary.hasProtectedDisplayLayout);
    EXPECT_EQ(summary.sceneHotKeyBindingCount, static_cast<std::int64_t>(preferences.sceneHotKeyBindings.size()));
    EXPECT_EQ(summary.sceneHotKeyEnabledBindingCount, summary.sceneHotKeyBindingCount - 1);
    EXPECT_EQ(summary.sceneHotKeyCount, summary.sceneHotKeyEnabledBindingCount);
    EXPECT_EQ(summary.brightnessHotKeyScopeLabel, "모든 디스플레이");
    EXPECT_EQ(summary.emergencyRecoveryHotKeyLabel, preferences.emergencyRecoveryHotKeyCombination.displayLabel());
    EXPECT_EQ(SettingsImportSummary::brightnessHotKeyScopeLabelOf(BrightnessHotKeyScope::cursorDisplay),
              "마우스가 있는 디스플레이");
}

} // namespace
} // namespace ulvo
