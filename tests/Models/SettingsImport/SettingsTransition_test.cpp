/*
 * Exercises the steps that turn an imported settings record into one this machine can store:
 * normalising the file's record, putting local settings back over it, checking the chosen target
 * displays, and moving per-display values to those targets. The later import tests run these steps
 * together through importedPreferences, in full and global-only mode. Operations that can refuse
 * return a variant holding either the new value or a TransitionError, so reading the wrong
 * alternative with std::get throws and fails the test. The rename operations and the user-visible
 * error texts are checked at the end.
 */
#include "Models/SettingsImport/SettingsTransition.h"

#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Models/SettingsImport/SettingsImportFixtures.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

namespace Transition = SettingsTransition;
using Mapping = SettingsImportDisplayMapping;
using TransitionError = SettingsTransitionError;
using test::warmAdjustment;

// Builds one row of the user's choice. A target of nullopt and an empty target both end up moving
// nothing, and alias keys left out make the import fall back to the keys it works out itself.
Mapping mapping(std::string imported, std::optional<std::string> target,
                std::optional<std::string> importedAliasKey = {}, std::optional<std::string> targetAliasKey = {}) {
    return {std::move(imported), std::move(target), std::move(importedAliasKey), std::move(targetAliasKey)};
}

TEST(SettingsTransition, NormalisationSwitchesSchedulesOffAndDropsWhatNoLongerHolds) {
    Preferences imported;
    // The file's version is deliberately not the expected 1, so the check below shows that the
    // result carries the version written by normalisation and not the one read from the file.
    imported.schemaVersion = 7;
    // One schedule is on and one already off, with different triggers, so the test covers both the
    // switch to off and the case where nothing has to change.
    imported.profileSchedules = {{"s1", "아침", "work", ProfileSchedule::Daily{7, 30}, true},
                                 {"s2", "연결", "night", ProfileSchedule::DisplayConnected{"d"}, false}};
    imported.profileScheduleLastFiredAtByID["s1"] = *parseISO8601("2026-01-01T07:30:00Z");
    // Each entry takes a different path: 0.5 is limited to 0.3, 0.0000005 is close enough to zero
    // to be dropped, the entry with an empty identity is dropped although 0.1 is in range, and
    // -0.2 passes unchanged.
    imported.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"a", 0.5}, {"b", 0.0000005}, {"", 0.1}, {"c", -0.2}};
    // Of the two sources only the one with value 41 is kept, and its name loses the surrounding
    // spaces, so " Dock " becomes "Dock". The one with value 17 is removed.
    imported.customDDCInputSourcesByDisplayIdentity = {{"d", {{"x", "HDMI", 17}, {"y", " Dock ", 41}}}};
    imported.customDisplayGroups = {DisplayGroup{"group-1", "책상", DisplayGroup::Kind::custom, {}}};
    // This ID survives because the same record also carries the custom group it names. Taking the
    // group out of the line above would make normalisation clear it.
    imported.brightnessSyncGroupID = "group-1";
    imported.autoApplyEnabled = false;

    const auto normalised = Transition::normalizedImportedPreferences(imported);

    EXPECT_EQ(normalised.schemaVersion, 1);
    ASSERT_EQ(normalised.profileSchedules.size(), 2U);
    // Comparing with a copy in which only isEnabled was changed also proves that the ID, name,
    // trigger and order of each schedule are untouched. The size assertion above keeps the
    // indexing valid.
    for (std::size_t index = 0; index < 2; ++index) {
        auto expected = imported.profileSchedules[index];
        expected.isEnabled = false;
        EXPECT_EQ(normalised.profileSchedules[index], expected);
    }
    // The firing history goes along with the switched-off schedules, so no time recorded elsewhere
    // is carried into this machine's record.
    EXPECT_TRUE(normalised.profileScheduleLastFiredAtByID.empty());
    EXPECT_EQ(normalised.brightnessSyncCalibrationOffsetsByDisplayIdentity,
              (std::map<std::string, double>{{"a", 0.3}, {"c", -0.2}}));
    EXPECT_EQ(normalised.customDDCInputSourcesByDisplayIdentity,
              (std::map<std::string, std::vector<CustomDDCInputSource>>{{"d", {{"y", "Dock", 41}}}}));
    EXPECT_EQ(normalised.brightnessSyncGroupID, "group-1");
    EXPECT_FALSE(normalised.autoApplyEnabled);
}

// The group is looked up by its exact ID among the groups passed in. "G1" does not match "g1", and
// an ID without a group gives nullopt just as a missing ID does.
TEST(SettingsTransition, SyncGroupSurvivesOnlyWhenTheFileHasIt) {
    const std::vector<DisplayGroup> groups{DisplayGroup{"g1", "책상", DisplayGroup::Kind::custom, {}}};
    EXPECT_EQ(Transition::validBrightnessSyncGroupID(std::string("g1"), groups), "g1");
    EXPECT_EQ(Transition::validBrightnessSyncGroupID(std::string("G1"), groups), std::nullopt);
    EXPECT_EQ(Transition::validBrightnessSyncGroupID(std::string("local-only"), groups), std::nullopt);
    EXPECT_EQ(Transition::validBrightnessSyncGroupID(std::nullopt, groups), std::nullopt);

    Preferences imported;
    // No group is added to this record, so the ID has nothing to refer to and is cleared, even if
    // a group of that name should exist on the importing machine.
    imported.brightnessSyncGroupID = "group-on-this-mac";
    EXPECT_EQ(Transition::normalizedImportedPreferences(imported).brightnessSyncGroupID, std::nullopt);
}

// This machine's record and a file that disagrees with it on every local setting.
struct LocalAndImported {
    Preferences current;
    Preferences imported;

    // The on/off settings and the scope are opposites in the two records, so a value taken from
    // the wrong side shows up in expectLocalSettingsKept. A setting that was equal on both sides
    // would pass whichever record it came from.
    LocalAndImported() {
        current.advancedColorAdjustmentsByDisplayIdentity["local"] = AdvancedColorAdjustment{1.5, 0, 0, 0};
        // The imported record leaves the protected layout and the recovery combination at their
        // defaults, so here the check is that the import does not replace a set value with a
        // default one.
        current.protectedDisplayLayout = ProtectedDisplayLayout{{}, *parseISO8601("2026-01-01T00:00:00Z")};
        current.sdrHDRColorProfileAssignments = {SDRHDRColorProfileAssignment{"local", "sdr", "hdr", true}};
        current.adaptiveBrightnessEnabled = true;
        current.softwareDimmingFallbackEnabled = true;
        current.urlPresetAutomationEnabled = false;
        current.sceneHotKeysEnabled = true;
        current.emergencyRecoveryHotKeyEnabled = false;
        current.emergencyRecoveryHotKeyCombination = {15, "R", {HotKeyModifier::control, HotKeyModifier::option}};
        current.brightnessHotKeysEnabled = true;
        current.mediaKeyBrightnessEnabled = false;
        current.mediaKeyVolumeEnabled = true;
        current.brightnessHotKeyScope = BrightnessHotKeyScope::allVisibleDisplays;

        imported.advancedColorAdjustmentsByDisplayIdentity["file"] = AdvancedColorAdjustment{0.5, 0, 0, 0};
        imported.sdrHDRColorProfileAssignments = {SDRHDRColorProfileAssignment{"file", "a", "b", true}};
        imported.adaptiveBrightnessEnabled = false;
        imported.softwareDimmingFallbackEnabled = false;
        imported.urlPresetAutomationEnabled = true;
        imported.sceneHotKeysEnabled = false;
        imported.emergencyRecoveryHotKeyEnabled = true;
        imported.brightnessHotKeysEnabled = false;
        imported.mediaKeyBrightnessEnabled = true;
        imported.mediaKeyVolumeEnabled = false;
        imported.brightnessHotKeyScope = BrightnessHotKeyScope::cursorDisplay;
        // These last two are not machine-local. They give the tests something that must come from
        // the file, so that returning the current record unchanged would not pass.
        imported.autoApplyEnabled = false;
        imported.customPresets = {{"p", "파일", ColorAdjustment{}, DisplayPreset::Kind::custom}};
    }
};

// Compares with EXPECT so that one lost setting does not hide the others. A new machine-local
// setting has to be added here and, with differing values, to both records of LocalAndImported, or
// no test will notice when an import overwrites it.
void expectLocalSettingsKept(const Preferences& result, const Preferences& current) {
    EXPECT_EQ(result.advancedColorAdjustmentsByDisplayIdentity, current.advancedColorAdjustmentsByDisplayIdentity);
    EXPECT_EQ(result.protectedDisplayLayout, current.protectedDisplayLayout);
    EXPECT_EQ(result.sdrHDRColorProfileAssignments, current.sdrHDRColorProfileAssignments);
    EXPECT_EQ(result.adaptiveBrightnessEnabled, current.adaptiveBrightnessEnabled);
    EXPECT_EQ(result.softwareDimmingFallbackEnabled, current.softwareDimmingFallbackEnabled);
    EXPECT_EQ(result.urlPresetAutomationEnabled, current.urlPresetAutomationEnabled);
    EXPECT_EQ(result.sceneHotKeysEnabled, current.sceneHotKeysEnabled);
    EXPECT_EQ(result.emergencyRecoveryHotKeyEnabled, current.emergencyRecoveryHotKeyEnabled);
    EXPECT_EQ(result.emergencyRecoveryHotKeyCombination, current.emergencyRecoveryHotKeyCombination);
    EXPECT_EQ(result.brightnessHotKeysEnabled, current.brightnessHotKeysEnabled);
    EXPECT_EQ(result.mediaKeyBrightnessEnabled, current.mediaKeyBrightnessEnabled);
    EXPECT_EQ(result.mediaKeyVolumeEnabled, current.mediaKeyVolumeEnabled);
    EXPECT_EQ(result.brightnessHotKeyScope, current.brightnessHotKeyScope);
}

TEST(SettingsTransition, LocalSafetyKeepsEveryMachineLocalSetting) {
    const LocalAndImported records;

    // Both parameters are Preferences, so the compiler cannot catch a swap: the imported record
    // comes first, then the one whose local settings win.
    const auto result = Transition::applyingLocalAutomationSafety(records.imported, records.current);

    expectLocalSettingsKept(result, records.current);
    // What is not local comes from the file.
    EXPECT_FALSE(result.autoApplyEnabled);
    EXPECT_EQ(result.customPresets, records.imported.customPresets);
}

TEST(SettingsTransition, ImportedBindingOnThisMachinesRecoveryKeysArrivesDisabled) {
    LocalAndImported records;
    // A reference into the record, so the edits below change what is imported. The bindings
    // themselves come from the defaults of Preferences, which is why their number is asserted
    // before indexing.
    auto& scenes = records.imported.sceneHotKeyBindings;
    ASSERT_GE(scenes.size(), 2U);
    scenes[1].combination = records.current.emergencyRecoveryHotKeyCombination;
    // The label differs while key code and modifiers stay equal, so the clash has to be found
    // without comparing labels.
    scenes[1].combination.keyLabel = "other label";
    auto& brightness = records.imported.brightnessHotKeyBindings;
    // Sets up the second kind of clash: scenes[0] is enabled and not on the recovery keys, so it
    // keeps its combination and the brightness binding has to give way.
    brightness[0].combination = scenes[0].combination;

    const auto result = Transition::applyingLocalAutomationSafety(records.imported, records.current);

    ASSERT_EQ(result.sceneHotKeyBindings.size(), scenes.size());
    EXPECT_TRUE(result.sceneHotKeyBindings[0].enabled);
    EXPECT_FALSE(result.sceneHotKeyBindings[1].enabled);
    // A clashing binding is only switched off. Its combination stays as the file had it, so the
    // user can still see it and choose other keys.
    EXPECT_EQ(result.sceneHotKeyBindings[1].combination, scenes[1].combination);
    // A brightness binding on keys an enabled scene binding took is disabled as well.
    EXPECT_FALSE(result.brightnessHotKeyBindings[0].enabled);
    // This binding was left at its default and clashes with nothing, which shows that bindings are
    // disabled one by one and not as a whole list.
    EXPECT_TRUE(result.brightnessHotKeyBindings[1].enabled);
}

TEST(SettingsTransition, RecoveryKeysWrittenInAnotherModifierOrderAreStillThisMachinesRecoveryKeys) {
    LocalAndImported records;
    // Replaces the fixture's recovery keys with a combination of two modifiers, written command
    // first, so that the bindings below can spell it the other way round.
    records.current.emergencyRecoveryHotKeyCombination = {37, "L", {HotKeyModifier::command, HotKeyModifier::shift}};
    auto& scenes = records.imported.sceneHotKeyBindings;
    ASSERT_GE(scenes.size(), 2U);
    // The same key to the platform: shift and command held with key code 37, whatever the order,
    // a repeated modifier or the label.
    scenes[0].combination = {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}};
    // Differs from the recovery keys in three ways at once: order, a second shift, and another
    // label. Reduced to its set of modifiers it is still shift and command on key code 37.
    scenes[1].combination = {37, "ㅣ", {HotKeyModifier::shift, HotKeyModifier::command, HotKeyModifier::shift}};
    auto& brightness = records.imported.brightnessHotKeyBindings;
    brightness[0].combination = {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}};
    // Another key code, or another set of modifiers, is another key.
    brightness[1].combination = {38, "J", {HotKeyModifier::shift, HotKeyModifier::command}};

    const auto result = Transition::applyingLocalAutomationSafety(records.imported, records.current);

    EXPECT_FALSE(result.sceneHotKeyBindings[0].enabled);
    EXPECT_FALSE(result.sceneHotKeyBindings[1].enabled);
    EXPECT_FALSE(result.brightnessHotKeyBindings[0].enabled);
    // The modifiers are the same as those of the recovery keys and only the code differs, 38
    // instead of 37, so sharing modifiers alone must not disable a binding.
    EXPECT_TRUE(result.brightnessHotKeyBindings[1].enabled);
}

TEST(SettingsTransition, TargetChecksRefuseDuplicatesFirstThenLookAlikes) {
    // The identities that count as look-alikes. A mapping onto one of them is refused because the
    // identity alone does not tell which display is meant.
    const std::set<std::string> shared{"twin"};
    const struct {
        const char* name;
        std::vector<Mapping> mappings;
        // What duplicateImportTargetIdentityRawValues returns: the raw identities, each listed
        // once and in ascending order, so targets zz, zz, yy, yy give yy, zz.
        std::vector<std::string> duplicates;
        // What validateImportTargets returns: nullopt when the mappings are acceptable, otherwise
        // one error only. It carries a display label and not the raw identity, so vendor 1 and
        // model 2 appear as "1/2" in the text, while a plain name like "yy" stays as it is.
        std::optional<TransitionError> error;
    } cases[] = {
        {"Distinct", {mapping("a", "x"), mapping("b", "y")}, {}, std::nullopt},
        {"EmptyTargetsNeverClash", {mapping("a", ""), mapping("b", ""), mapping("c", std::nullopt)}, {}, std::nullopt},
        {"Duplicate",
         {mapping("a", "vendor-1-model-2-serial-3-external"), mapping("b", "vendor-1-model-2-serial-3-external")},
         {"vendor-1-model-2-serial-3-external"},
         TransitionError::duplicateImportTarget("저장된 디스플레이 1/2")},
        {"FirstDuplicateInAscendingOrder",
         {mapping("a", "zz"), mapping("b", "zz"), mapping("c", "yy"), mapping("d", "yy")},
         {"yy", "zz"},
         TransitionError::duplicateImportTarget("yy")},
        {"LookAlike", {mapping("a", "x"), mapping("b", "twin")}, {}, TransitionError::ambiguousImportTarget("twin")},
        {"DuplicateBeforeLookAlike",
         {mapping("a", "twin"), mapping("b", "x"), mapping("c", "x")},
         {"x"},
         TransitionError::duplicateImportTarget("x")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Transition::duplicateImportTargetIdentityRawValues(c.mappings), c.duplicates) << c.name;
        // Duplicates are checked over all mappings before look-alikes. In the last case the
        // mapping onto "twin" stands first in the list, yet the error names "x", which was chosen
        // twice.
        EXPECT_EQ(Transition::validateImportTargets(c.mappings, shared), c.error) << c.name;
    }
}

// Values are filed under the target identity, so two imported displays pointed at one target
// compete for a single entry.
TEST(SettingsTransition, ColourValuesMoveToTheirTargetsAndTheLaterOneWins) {
    const std::vector<SettingsImportDisplayAdjustment> adjustments{
        {"a", warmAdjustment(0.1)}, {"b", warmAdjustment(0.2)}, {"c", warmAdjustment(0.3)}, {"d", warmAdjustment(0.4)}};
    const std::vector<Mapping> mappings{mapping("a", "x"), mapping("b", "x"), mapping("c", ""),
                                        mapping("d", std::nullopt)};

    // Display a puts 0.1 under x, then b, which comes after it in both lists, replaces it with
    // 0.2. Nothing is averaged. Display c with an empty target and d with none leave no entry at
    // all.
    EXPECT_EQ(Transition::mappedDisplayAdjustments(adjustments, mappings),
              (std::map<std::string, ColorAdjustment>{{"x", warmAdjustment(0.2)}}));
    // Without mappings nothing moves. Imported identities are not carried over under their own
    // names.
    EXPECT_TRUE(Transition::mappedDisplayAdjustments(adjustments, {}).empty());
}

TEST(SettingsTransition, CalibrationOffsetsAreLimitedOnTheWay) {
    // Traced through: a is cut from 0.5 to 0.3, c from -0.7 to -0.3, b is so near zero that y gets
    // no entry, d is lost to its empty target, and e arrives as it was.
    const std::map<std::string, double> offsets{{"a", 0.5}, {"b", 0.0000005}, {"c", -0.7}, {"d", 0.1}, {"e", 0.2}};
    const std::vector<Mapping> mappings{mapping("a", "x"), mapping("b", "y"), mapping("c", "z"), mapping("d", ""),
                                        mapping("e", "w")};

    EXPECT_EQ(Transition::mappedBrightnessSyncCalibrationOffsets(offsets, mappings),
              (std::map<std::string, double>{{"x", 0.3}, {"z", -0.3}, {"w", 0.2}}));
}

// Unlike colour values, where the later display replaces the earlier one, input sources of
// displays with the same target are merged into one list.
TEST(SettingsTransition, InputSourcesOfDisplaysSharingATargetAreJoinedAndCleaned) {
    const std::map<std::string, std::vector<CustomDDCInputSource>> sources{
        {"a", {{"dock", "Dock", 40}, {"tv", "TV", 41}}},
        {"b", {{"dock", "Other dock", 42}, {"same", "Same value", 40}}},
        {"c", {{"skip", "Skipped", 43}}},
    };
    const std::vector<Mapping> mappings{mapping("a", "x"), mapping("b", "x"), mapping("c", std::nullopt)};

    const auto mapped = Transition::mappedCustomDDCInputSources(sources, mappings);

    // The sources of a come first and keep their IDs. From b, "dock" is an ID already in use, so
    // its value is appended to give "dock-42", while "same" is dropped because value 40 is already
    // in the list. Display c has no target and adds nothing.
    const std::vector<CustomDDCInputSource> expected{
        {"dock", "Dock", 40}, {"tv", "TV", 41}, {"dock-42", "Other dock", 42}};
    EXPECT_EQ(mapped, (std::map<std::string, std::vector<CustomDDCInputSource>>{{"x", expected}}));
}

TEST(SettingsTransition, AliasesFollowTheirDisplayToTheTargetsAliasKey) {
    // The texts are trimmed on the way, so " 왼쪽 " arrives as "왼쪽". The alias of c is empty after
    // trimming and is dropped, and that of e is lost with its empty target.
    const std::map<std::string, std::string> aliases{
        {"a", " 왼쪽 "}, {"bounds-key-b", "가운데"}, {"c", "   "}, {"d", "오른쪽"}, {"e", "버림"}};
    // A mapping can name two alias keys: where the file kept the alias and where to store it here.
    // Each falls back to the display identity when absent, so a is read under "a" and stored under
    // "x#alias", b is read under "bounds-key-b" and stored under "y", and d uses its identities on
    // both sides.
    const std::vector<Mapping> mappings{
        mapping("a", "x", std::nullopt, "x#alias"),
        // The file kept this display's alias under a key of its own.
        mapping("b", "y", "bounds-key-b"),
        mapping("c", "z"),
        mapping("d", "w"),
        mapping("e", ""),
    };

    EXPECT_EQ(Transition::mappedDisplayAliases(aliases, mappings),
              (std::map<std::string, std::string>{{"x#alias", "왼쪽"}, {"y", "가운데"}, {"w", "오른쪽"}}));
}

TEST(SettingsTransition, ConfirmedFullImportMovesValuesToTheChosenDisplays) {
    const test::ImportDesk desk;
    LocalAndImported records;
    // Full mode must replace the current display values. The exact map comparison below fails if
    // this entry is still present.
    records.current.displayAdjustments = {{"kept-only-by-global", warmAdjustment(0.9)}};
    records.current.lastSelectedDisplayIdentity = "current-selection";
    auto& imported = records.imported;
    imported.displayAdjustments = {{"old-serial", warmAdjustment(0.1)}, {"old-solo", warmAdjustment(0.2)}};
    imported.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"old-serial", 0.1}};
    imported.customDDCInputSourcesByDisplayIdentity = {{"old-solo", {{"dock", "Dock", 40}}}};
    imported.displayAliasesByKey = {{"old-solo", "Solo desk"}};
    imported.lastSelectedDisplayIdentity = "old-solo";
    imported.profileSchedules = {{"s1", "아침", "work", ProfileSchedule::Wake{}, true}};
    // The draft is taken from the record as it stands now, so everything the import should see has
    // to be filled in before this call.
    const auto draft = SettingsImportDraft::fromPreferences(imported);
    // The user points the old displays at this desk's monitors; alias keys are left to the import.
    const std::vector<Mapping> chosen{mapping("old-serial", desk.serial()), mapping("old-solo", desk.solo())};

    // The flag after the mappings asks for the file's last selected display to be taken over. The
    // selection is mapped like the other values, so "old-solo" becomes this desk's solo display.
    const auto result = Transition::importedPreferences(draft, SettingsImportMode::fullWithDisplayMapping, chosen, true,
                                                        records.current, desk.displays());

    ASSERT_TRUE(std::holds_alternative<Preferences>(result));
    const auto& stored = std::get<Preferences>(result);
    EXPECT_EQ(stored.displayAdjustments, (std::map<std::string, ColorAdjustment>{{desk.serial(), warmAdjustment(0.1)},
                                                                                 {desk.solo(), warmAdjustment(0.2)}}));
    EXPECT_EQ(stored.brightnessSyncCalibrationOffsetsByDisplayIdentity,
              (std::map<std::string, double>{{desk.serial(), 0.1}}));
    EXPECT_EQ(stored.customDDCInputSourcesByDisplayIdentity,
              (std::map<std::string, std::vector<CustomDDCInputSource>>{{desk.solo(), {{"dock", "Dock", 40}}}}));
    // The chosen mapping named no alias key, so the import found the target's key from the
    // connected displays. It is the solo display's own alias key that is expected here, not the
    // one from the file.
    EXPECT_EQ(stored.displayAliasesByKey, (std::map<std::string, std::string>{{desk.soloAliasKey(), "Solo desk"}}));
    EXPECT_EQ(stored.lastSelectedDisplayIdentity, desk.solo());
    // The schedule was enabled in the file, so this shows that the full import includes
    // normalisation and does not just move display values.
    EXPECT_FALSE(stored.profileSchedules.front().isEnabled);
    expectLocalSettingsKept(stored, records.current);

    // Same draft and mappings with the flag off: the selection now stays the one from the current
    // record, and it is not passed through the mapping.
    const auto keptSelection = Transition::importedPreferences(draft, SettingsImportMode::fullWithDisplayMapping,
                                                               chosen, false, records.current, desk.displays());
    EXPECT_EQ(std::get<Preferences>(keptSelection).lastSelectedDisplayIdentity, "current-selection");
}

// Look-alikes are not passed in here as they are in the validation test. The import has to work
// them out from the connected displays, two of which share the twin identity.
TEST(SettingsTransition, ConfirmedImportNeverTargetsLookAlikeDisplays) {
    const test::ImportDesk desk;
    Preferences imported;
    imported.displayAdjustments = {{"a", warmAdjustment(0.1)}, {"b", warmAdjustment(0.2)}};
    const auto draft = SettingsImportDraft::fromPreferences(imported);
    const Preferences current;

    const struct {
        const char* name;
        std::vector<Mapping> mappings;
        TransitionError error;
    } cases[] = {
        {"LookAlike",
         {mapping("a", desk.twin())},
         TransitionError::ambiguousImportTarget(SettingsImportDisplayAdjustment::displayLabel(desk.twin()))},
        {"SameDisplayTwice",
         {mapping("a", desk.serial()), mapping("b", desk.serial())},
         TransitionError::duplicateImportTarget("저장된 디스플레이 1234/5678")},
    };
    for (const auto& c : cases) {
        const auto result = Transition::importedPreferences(draft, SettingsImportMode::fullWithDisplayMapping,
                                                            c.mappings, false, current, desk.displays());
        // A refused import returns only the error, with no partly changed record. The alternative
        // is asserted first because std::get would throw without saying which case failed.
        ASSERT_TRUE(std::holds_alternative<TransitionError>(result)) << c.name;
        EXPECT_EQ(std::get<TransitionError>(result), c.error) << c.name;
    }
}

TEST(SettingsTransition, GlobalOnlyImportKeepsThisMachinesDisplayValuesAndSelection) {
    LocalAndImported records;
    records.current.displayAdjustments = {{"mine", warmAdjustment(0.5)}};
    records.current.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"mine", 0.2}};
    records.current.customDDCInputSourcesByDisplayIdentity = {{"mine", {{"tv", "TV", 41}}}};
    records.current.displayAliasesByKey = {{"mine", "내 화면"}};
    records.current.lastSelectedDisplayIdentity = "mine";
    records.imported.displayAdjustments = {{"theirs", warmAdjustment(0.1)}};
    records.imported.displayAliasesByKey = {{"theirs", "남의 화면"}};
    records.imported.lastSelectedDisplayIdentity = "theirs";
    const auto draft = SettingsImportDraft::fromPreferences(records.imported);
    // A look-alike target would fail in the full mode; this mode reads no mapping.
    const test::ImportDesk desk;

    // The mapping onto the twin display and the selection flag set to true are both given on
    // purpose. In this mode neither may have an effect: there is no error, and the selection stays
    // "mine".
    const auto result =
        Transition::importedPreferences(draft, SettingsImportMode::globalOnly, {mapping("theirs", desk.twin())}, true,
                                        records.current, desk.displays());

    ASSERT_TRUE(std::holds_alternative<Preferences>(result));
    const auto& stored = std::get<Preferences>(result);
    EXPECT_EQ(stored.displayAdjustments, records.current.displayAdjustments);
    EXPECT_EQ(stored.brightnessSyncCalibrationOffsetsByDisplayIdentity,
              records.current.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    EXPECT_EQ(stored.customDDCInputSourcesByDisplayIdentity, records.current.customDDCInputSourcesByDisplayIdentity);
    EXPECT_EQ(stored.displayAliasesByKey, records.current.displayAliasesByKey);
    EXPECT_EQ(stored.lastSelectedDisplayIdentity, "mine");
    // Settings that are neither tied to a display nor machine-local still come from the file,
    // which is what this mode is for.
    EXPECT_EQ(stored.customPresets, records.imported.customPresets);
    expectLocalSettingsKept(stored, records.current);
}

TEST(SettingsTransition, RenamesTrimAndRefuseWhatCannotBeRenamed) {
    const DisplayPreset custom{"p1", "old", ColorAdjustment{}, DisplayPreset::Kind::custom};
    const DisplayPreset builtIn{"neutral", "Neutral", ColorAdjustment{}, DisplayPreset::Kind::builtIn};
    const DisplayPreset stranger{"p9", "gone", ColorAdjustment{}, DisplayPreset::Kind::custom};
    // Only custom and "p2" are in the list. The stranger is a custom preset with a valid shape
    // whose ID is missing here, as when it was deleted before the rename arrived.
    const std::vector<DisplayPreset> presets{custom, {"p2", "other", ColorAdjustment{}, DisplayPreset::Kind::custom}};
    using Kind = TransitionError::Kind;

    const auto renamed = Transition::renamedCustomPresets(presets, custom, "  새 이름\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<DisplayPreset>>(renamed));
    // Starting from the full list and changing one name also checks that the order and the other
    // preset are left alone. The trailing newline is trimmed like the spaces.
    auto expected = presets;
    expected[0].name = "새 이름";
    EXPECT_EQ(std::get<std::vector<DisplayPreset>>(renamed), expected);

    // The first row fixes the order of the checks. That preset is built in, has an empty new name
    // and is not in the list either, and the answer must still be that built-in presets cannot be
    // changed.
    const struct {
        const char* name;
        DisplayPreset preset;
        const char* newName;
        Kind kind;
    } refusals[] = {
        {"BuiltInEvenWithEmptyName", builtIn, "", Kind::builtInPresetImmutable},
        {"SpacesOnly", custom, "   ", Kind::emptyPresetName},
        {"NotInList", stranger, "name", Kind::customPresetNotFound},
    };
    for (const auto& c : refusals) {
        const auto result = Transition::renamedCustomPresets(presets, c.preset, c.newName);
        ASSERT_TRUE(std::holds_alternative<TransitionError>(result)) << c.name;
        EXPECT_EQ(std::get<TransitionError>(result), TransitionError::of(c.kind)) << c.name;
    }

    DisplayScene scene;
    scene.id = "s1";
    scene.name = "old";
    DisplayScene builtInScene = scene;
    builtInScene.kind = DisplayScene::Kind::builtIn;
    EXPECT_EQ(std::get<std::vector<DisplayScene>>(Transition::renamedCustomScenes({scene}, scene, " 밤 "))[0].name,
              "밤");
    // The scene handed in shares its ID with the custom one in the list, so the refusal goes by
    // the kind of the scene passed and not by that of the entry found.
    EXPECT_EQ(std::get<TransitionError>(Transition::renamedCustomScenes({scene}, builtInScene, "밤")),
              TransitionError::of(Kind::builtInSceneImmutable));
    EXPECT_EQ(std::get<TransitionError>(Transition::renamedCustomScenes({scene}, scene, "\t")),
              TransitionError::of(Kind::emptySceneName));
    EXPECT_EQ(std::get<TransitionError>(Transition::renamedCustomScenes({}, scene, "밤")),
              TransitionError::of(Kind::customSceneNotFound));

    // Setup presets follow the same rules for trimming, empty names and missing entries. There is
    // no built-in case to check for them here.
    DisplaySetupPreset desk;
    desk.id = "d1";
    desk.name = "old";
    EXPECT_EQ(std::get<std::vector<DisplaySetupPreset>>(Transition::renamedSetupPresets({desk}, desk, "책상 "))[0].name,
              "책상");
    EXPECT_EQ(std::get<TransitionError>(Transition::renamedSetupPresets({desk}, desk, " ")),
              TransitionError::of(Kind::emptySetupPresetName));
    EXPECT_EQ(std::get<TransitionError>(Transition::renamedSetupPresets({}, desk, "책상")),
              TransitionError::of(Kind::setupPresetNotFound));
}

TEST(SettingsTransitionError, DescriptionsAreTheTextsShownToTheUser) {
    using Kind = TransitionError::Kind;
    // Only the two import target errors carry a label, which is put after the colon. The others
    // are fixed sentences chosen by kind. The comparison is exact, so even a final full stop
    // counts, and a changed wording has to be changed here too.
    const struct {
        TransitionError error;
        const char* text;
    } cases[] = {
        {TransitionError::duplicateImportTarget("저장된 디스플레이 1/2"),
         "같은 디스플레이가 두 번 선택되었습니다: 저장된 디스플레이 1/2"},
        {TransitionError::ambiguousImportTarget("twin"),
         "구분이 불확실한 디스플레이에는 자동으로 연결할 수 없습니다: twin"},
        {TransitionError::of(Kind::builtInPresetImmutable), "기본 프리셋은 수정할 수 없습니다."},
        {TransitionError::of(Kind::emptyPresetName), "프리셋 이름을 입력하세요"},
        {TransitionError::of(Kind::customPresetNotFound), "커스텀 프리셋을 찾지 못했습니다"},
        {TransitionError::of(Kind::builtInSceneImmutable), "기본 작업 모드는 수정할 수 없습니다."},
        {TransitionError::of(Kind::emptySceneName), "작업 모드 이름을 입력하세요"},
        {TransitionError::of(Kind::customSceneNotFound), "사용자 작업 모드를 찾지 못했습니다"},
        {TransitionError::of(Kind::emptySetupPresetName), "해상도 프리셋 이름을 입력하세요"},
        {TransitionError::of(Kind::setupPresetNotFound), "해상도 프리셋을 찾지 못했습니다"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }
}

} // namespace
} // namespace ulvo
