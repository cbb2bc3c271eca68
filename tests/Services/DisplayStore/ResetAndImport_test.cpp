/*
 * Checks what the store does when its whole configuration is replaced, either by a reset or by a
 * settings import. Each test fills a Preferences record, start() stores it and builds a
 * DisplayStore from it, and the test then calls configurationReplacement() and compares the live
 * state, the stored record, the status line and the gamma calls. The fakes belong to the fixture
 * and outlive a single start(), so tests that start more than once compare counts with earlier
 * values or clear the fakes by hand. Refused operations must leave both records as they were;
 * completed ones must also clear suspended effects, undo values, comparisons and prompts.
 */
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/ConfigurationReplacement.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"

namespace ulvo::test {
namespace {

// These numbers address a display for selection, recovery and gamma calls. Saved per-display
// values are keyed by the identity string from key() instead, so the two must not be mixed.
constexpr DisplayID replaceBuiltInID = 1;
constexpr DisplayID replaceLeftID = 2;
constexpr DisplayID replaceRightID = 3;
// Put into gammaController->refusing to make calls for a display fail. The same number goes into
// the expected error text, which ties the status line to this very failure.
constexpr std::int32_t replaceRefusalCode = 1001;
// The whole status line of a plain reset, and also its opening part when a clean-up report or a
// failed save is appended after " · ".
constexpr const char* replaceResetText = "모든 Ulvo 설정을 초기화했습니다";
constexpr const char* replaceGlobalImportText =
    "공통 설정 가져오기 완료 — 현재 디스플레이 저장값은 그대로 유지했습니다";

// Sets warmth and leaves the other fields at their defaults, so two results are equal exactly when
// their warmth is equal and whole adjustments can be compared in the tests.
ColorAdjustment replaceWarm(double warmth) {
    ColorAdjustment adjustment;
    adjustment.warmth = warmth;
    return adjustment;
}

// The one profile the fake manager offers here. It is current, default and factory at once.
DisplayColorProfile replaceFactoryProfile() {
    DisplayColorProfile profile;
    profile.id = "factory";
    profile.name = "Factory";
    profile.url = "/profiles/factory.icc";
    profile.isCurrent = profile.isDefault = profile.isFactory = true;
    return profile;
}

// Imported displays that this machine has never seen.
const std::string replaceImportedStudio = "vendor-9-model-9-serial-501-external";
// Differs from the first identity only in the serial part, 502 against 501, so the two are
// separate map keys and need a mapping each.
const std::string replaceImportedSide = "vendor-9-model-9-serial-502-external";

// A built-in display and two monitors, with a configuration far from the defaults: colour on
// Left, a calibration offset, an alias and input sources on Right, advanced colour, a custom
// preset, a schedule, hot keys, looks and the URL automation switch.
class ResetAndImportTest : public DisplayStoreFixture {
protected:
    // Replaced by each start(), so a reference taken from an earlier store must not be used after
    // the next start.
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot builtIn = builtInDisplay(replaceBuiltInID);
    // Left begins at x 1512 and is 2560 wide, so Right begins at 1512 + 2560 = 4072 and the two
    // touch without overlapping.
    DisplaySnapshot left = externalDisplay(replaceLeftID, "Left", 77, {1512, 0, 2560, 1440});
    DisplaySnapshot right = externalDisplay(replaceRightID, "Right", 88, {4072, 0, 2560, 1440});

    // What every start() stores first; a test changes it before starting.
    Preferences seeded = Preferences::defaults();

    // Only fills the seeded record and the profile list. No store exists until start(), so a test
    // can still change a seeded value, as the language and URL automation tests do.
    ResetAndImportTest() {
        auto& stored = seeded;
        stored.language = Language::korean;
        stored.softwareColorCorrectionEnabled = true;
        // Left gets a warmth of 0.3. The import tests bring other values for the same display,
        // such as -0.9 or -0.2, so a kept value and an imported one cannot be confused.
        stored.displayAdjustments[key(left)] = replaceWarm(0.3);
        stored.advancedColorAdjustmentsByDisplayIdentity[key(left)] = AdvancedColorAdjustment{1.2, 0, 0, 0};
        // Right carries the offset, alias and input source while Left carries the colour, so a
        // mix-up between the two displays changes the compared maps.
        stored.brightnessSyncCalibrationOffsetsByDisplayIdentity[key(right)] = 0.1;
        stored.displayAliasesByKey[key(right)] = "책상 오른쪽";
        stored.customDDCInputSourcesByDisplayIdentity[key(right)] = {{"dock", "Dock", 41}};
        stored.customPresets = {DisplayPreset{"p-1", "저녁", replaceWarm(0.5), DisplayPreset::Kind::custom}};
        stored.profileSchedules = {{"s-1", "아침", "work", ProfileSchedule::Daily{7, 30}, true}};
        stored.textSize = TextSize::veryLarge;
        stored.appearance = Appearance::dark;
        stored.themeVariant = ThemeVariant::warm;
        // With both groups of hot keys on, more than one binding is registered after start. The
        // reset test needs that to show that the extra bindings go away.
        stored.sceneHotKeysEnabled = true;
        stored.brightnessHotKeysEnabled = true;
        stored.urlPresetAutomationEnabled = true;
        stored.autoApplyEnabled = false;
        colorProfileManager->profiles = {replaceFactoryProfile()};
    }

    // Writes the seeded record over whatever an earlier case saved, then builds a new store and
    // lets its queued work and full refreshes finish, so that baselines taken afterwards hold no
    // start-up activity. An empty list means the three standard displays, so this helper cannot
    // start a store without displays. It leaves the gamma, hot key and generated-file fakes as
    // they are.
    void start(std::vector<DisplaySnapshot> displays = {}) {
        // The record and the displays are set before makeStore(), because the store has to find
        // them when it starts.
        preferencesStore->stored = seeded;
        displayManager->displays = displays.empty() ? std::vector{builtIn, left, right} : std::move(displays);
        store = makeStore();
        queue->runUntilIdle();
        finishFullRefreshes();
    }

    static std::string key(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
    const std::string& status() const { return store->state().statusMessage.value(); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }
    // Builds a Preferences record from the live state. Comparing it separately from
    // preferencesStore->stored matters because the two part ways when a save is refused.
    Preferences publishedRecord() const { return store->currentPreferenceStateSnapshot(Preferences()); }

    // Leaves Left suspended and Right with a new colour and its undo prompt, as a user would.
    void leaveEffectStateBehind() {
        // Left supplies a mode other than active and Right an undo value with a prompt, so one
        // call covers the different kinds of state that a replacement has to clear.
        store->colorRecovery().suspendEffect(replaceLeftID);
        store->softwareColor().updateColorAdjustment(replaceRightID,
                                                     [](ColorAdjustment& adjustment) { adjustment.warmth = -0.4; });
        // Proves that there is something to clear; otherwise expectNoEffectStateLeft() could pass
        // without the replacement doing anything. A failing ASSERT_ returns from this helper only,
        // and the calling test goes on.
        ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
        ASSERT_EQ(store->colorRecovery().recoverySnapshot(replaceLeftID)->mode, EffectRecoveryMode::suspended);
        ASSERT_TRUE(store->colorRecovery().recoverySnapshot(replaceRightID)->canUndo);
    }

    // No effect mode, undo value, comparison or prompt is left after a replacement.
    void expectNoEffectStateLeft() {
        // Looks at the published state and at the internal maps behind it, since an entry left in
        // a map could bring an old mode or undo value back after the visible state looks clean.
        EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
        EXPECT_TRUE(ColorEffectStateTestAccess::effectRecovery(*store).modesByDisplayIdentity.empty());
        EXPECT_TRUE(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.empty());
        EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
        EXPECT_TRUE(store->colorRecovery().comparisonTokens().empty());
        EXPECT_TRUE(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.empty());
        // One snapshot stays for each connected display; a replacement resets the snapshots to
        // active without undo rather than removing them. The 3 fits only tests that start with the
        // standard displays.
        EXPECT_EQ(store->state().recoverySnapshots.value().size(), 3U);
        for (const auto& [identity, snapshot] : store->state().recoverySnapshots.value()) {
            SCOPED_TRACE(identity);
            EXPECT_EQ(snapshot.mode, EffectRecoveryMode::active);
            EXPECT_FALSE(snapshot.canUndo);
        }
    }

    // Sets the imported identity and the identity that receives its values. The two remaining
    // optional fields stay empty.
    SettingsImportDisplayMapping mapping(const std::string& imported, const std::optional<std::string>& target) {
        return SettingsImportDisplayMapping{imported, target, std::nullopt, std::nullopt};
    }
};

// Runs once per language, changing the seed before start(). The expected record is the defaults
// with only the language put back, and whole records are compared, so a setting that the reset
// overlooks shows up without a check of its own.
TEST_F(ResetAndImportTest, ResetReturnsEverySettingToItsDefaultButKeepsTheInterfaceLanguage) {
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(rawValue(language));
        seeded.language = language;
        start();
        // Selects Right first, so that the checks for an empty selection, live and saved, show a
        // real change.
        store->setSelectedDisplayID(replaceRightID);
        leaveEffectStateBehind();
        // Taken after the effects were set up and compared as differences, because the gamma fake
        // keeps counting through both rounds and the set-up may add calls of its own.
        const auto restoresBefore = gammaController->restores();
        const auto writesBefore = gammaController->writes().size();
        ASSERT_GT(globalHotKeyRegistrar->registeredBindingIDs().size(), 1U);

        store->configurationReplacement().resetAllSettings();

        auto expected = Preferences::defaults();
        expected.language = language;
        EXPECT_EQ(publishedRecord(), expected);
        EXPECT_EQ(preferencesStore->stored, expected);
        EXPECT_EQ(store->state().language.value(), language);
        EXPECT_EQ(store->state().textSize.value(), TextSize::standard);
        EXPECT_EQ(store->state().appearance.value(), Appearance::system);
        EXPECT_EQ(store->state().themeVariant.value(), ThemeVariant::precision);
        EXPECT_FALSE(store->state().selectedDisplayID.value().has_value());
        EXPECT_FALSE(preferencesStore->stored.lastSelectedDisplayIdentity.has_value());
        // The status follows the language that was kept, not the language of the default record.
        EXPECT_EQ(status(), language == Language::korean ? replaceResetText : "All Ulvo settings were reset");

        // The hot keys are registered afresh: by default only the emergency-recovery key.
        EXPECT_EQ(globalHotKeyRegistrar->registeredBindingIDs(), std::set<std::string>{"emergency-recovery"});
        // Every display shows its calibrated colour: tables removed once, none written.
        EXPECT_EQ(gammaController->restores(), restoresBefore + 1);
        EXPECT_EQ(gammaController->writes().size(), writesBefore);
        expectNoEffectStateLeft();
    }
}

// A comparison that cannot be ended stops both operations before anything changes, and its
// failure stays in the status line.
TEST_F(ResetAndImportTest, AComparisonThatCannotBeEndedStopsEverything) {
    // The operation receives the store as an argument, since start() builds a new one for each
    // case.
    struct StoppedReplacementCase {
        const char* name;
        std::function<void(DisplayStore&)> replace;
    };
    // The imported text size and colour both differ from the seeded ones, so an import that went
    // ahead by mistake would change the compared records.
    Preferences importedRecord;
    importedRecord.textSize = TextSize::large;
    importedRecord.displayAdjustments[replaceImportedStudio] = replaceWarm(-0.2);
    const auto draft = SettingsImportDraft::fromPreferences(importedRecord);
    // The full import has a valid mapping to Left. The comparison that cannot be ended is
    // therefore the only thing in its way.
    const std::vector<StoppedReplacementCase> cases = {
        {"reset", [](DisplayStore& target) { target.configurationReplacement().resetAllSettings(); }},
        {"full import",
         [&](DisplayStore& target) {
             target.configurationReplacement().confirmSettingsImport(draft, SettingsImportMode::fullWithDisplayMapping,
                                                                     {mapping(replaceImportedStudio, key(left))}, true);
         }},
        {"global-only import",
         [&](DisplayStore& target) {
             target.configurationReplacement().confirmSettingsImport(draft, SettingsImportMode::globalOnly, {}, false);
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The previous case left Left refusing. That has to be lifted before start(), or the new
        // store and the new comparison would meet the old refusal.
        gammaController->refusing.clear();
        start();
        // The comparison begins while gamma calls still work and the refusal is added afterwards.
        // In this order beginning succeeds and only ending the comparison fails.
        const auto token = store->colorRecovery().beginTemporaryNeutralComparison(replaceLeftID);
        ASSERT_TRUE(token);
        gammaController->refusing[replaceLeftID] = replaceRefusalCode;
        // These baselines are read after the comparison began, so its own effects are not mistaken
        // for those of the replacement.
        const auto recordBefore = publishedRecord();
        const auto storedBefore = preferencesStore->stored;
        const auto savesBefore = preferencesStore->mutationCount;
        const auto restoresBefore = gammaController->restores();

        testCase.replace(*store);

        EXPECT_EQ(publishedRecord(), recordBefore);
        EXPECT_EQ(preferencesStore->stored, storedBefore);
        // Counting mutations also catches a save that writes the same content again, which
        // comparing the records would miss.
        EXPECT_EQ(preferencesStore->mutationCount, savesBefore);
        EXPECT_EQ(gammaController->restores(), restoresBefore);
        EXPECT_EQ(status(), DisplayControlError::displayService(replaceRefusalCode).description());
        // The comparison is still running, which matches what the screen shows, as the stock
        // colour could not be replaced.
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(replaceLeftID)->mode, EffectRecoveryMode::comparingStock);
    }
}

// The reset names the clean-up of generated profile files only when it deleted or failed to
// delete one.
TEST_F(ResetAndImportTest, ResetReportsTheGeneratedProfileCleanUpOnlyWhenItDidSomething) {
    // The seed step adds files to the fake manager. The removed list holds the names whose
    // deletion is expected to succeed.
    struct ResetCleanupCase {
        const char* name;
        std::function<void()> seed;
        std::string status;
        std::vector<std::string> removed;
    };
    // Built from the same advanced colour, 1.2 with three zeros, that the constructor seeds for
    // Left, so the name is one that belongs to a known display. After the reset Left no longer has
    // that adjustment and the file is free to be deleted.
    const auto leftFile = GeneratedColorProfileNaming::fileName({1.2, 0, 0, 0}, left);
    // A kept file alone adds nothing to the status, as the second case shows. Once a file is
    // deleted, kept files are counted too: the third case has one of each and reports 1 deleted
    // and 1 kept. A file that fails to go counts only as failed, so the last case reports 0
    // deleted, 0 kept and 1 failed.
    const std::vector<ResetCleanupCase> cases = {
        {"no files", [] {}, replaceResetText, {}},
        {"only a file of an unknown display, kept",
         [&] { generatedProfileManager->addFile("someone-else.icc"); },
         replaceResetText,
         {}},
        {"a file no connected display uses",
         [&] {
             generatedProfileManager->addFile("someone-else.icc");
             generatedProfileManager->addFile(leftFile);
         },
         "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 1개 · 유지 1개",
         {leftFile}},
        {"a file that cannot be deleted",
         [&] {
             generatedProfileManager->addFile(leftFile);
             generatedProfileManager->failingRemovals.emplace(
                 leftFile, GeneratedAdvancedColorProfileError::of(
                               GeneratedAdvancedColorProfileError::Case::profileFileRemovalFailed));
         },
         "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 0개 · 실패 1개",
         {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // start() does not touch this fake, so the files, removals and failures of the previous
        // case have to be cleared here.
        generatedProfileManager->files.clear();
        generatedProfileManager->removed.clear();
        generatedProfileManager->failingRemovals.clear();
        start();
        // The files are added only after start-up, so the removals checked below come from the
        // reset.
        testCase.seed();

        store->configurationReplacement().resetAllSettings();

        EXPECT_EQ(status(), testCase.status);
        EXPECT_EQ(generatedProfileManager->removed, testCase.removed);
        // The published list must match what is left on the manager's side, including files that
        // were kept or could not be deleted.
        EXPECT_EQ(store->state().generatedColorProfileFiles.value(), generatedProfileManager->files);
    }
}

TEST_F(ResetAndImportTest, AFailedSaveIsNotReportedAsDone) {
    // Start-up runs with saving allowed; mutations are refused only from here on, so the save made
    // by the reset is the one that fails.
    start();
    preferencesStore->refuseMutations = true;
    store->configurationReplacement().resetAllSettings();
    // The reset stays in memory and is carried by the next save.
    EXPECT_EQ(store->state().textSize.value(), TextSize::standard);
    EXPECT_NE(status(), replaceResetText);
    // rfind() with position 0 can match only at the very start, so this is a prefix test. The
    // reason that follows the separator is left open and is printed on failure.
    EXPECT_EQ(status().rfind(std::string(replaceResetText) + " · ", 0), 0U) << status();

    preferencesStore->refuseMutations = false;
    // No second reset is made. A plain save writes the live state, which brings the stored text
    // size from the seeded veryLarge to standard.
    EXPECT_TRUE(store->savePreferences());
    EXPECT_EQ(preferencesStore->stored.textSize, TextSize::standard);
}

// Two imported displays sent to one connected display, or to a display that look-alikes share,
// are refused with the reason and nothing changes.
TEST_F(ResetAndImportTest, AFullImportWithAnUnsafeMappingChangesNothing) {
    // The twins share their name and the value 0 where Left and Right have 77 and 88. Only the
    // display number and the position differ, and that is not enough to tell them apart.
    const auto twinA = externalDisplay(4, "Twin", 0, {0, -1080, 1920, 1080});
    const auto twinB = externalDisplay(5, "Twin", 0, {1920, -1080, 1920, 1080});
    Preferences importedRecord;
    importedRecord.textSize = TextSize::large;
    importedRecord.displayAdjustments[replaceImportedStudio] = replaceWarm(-0.2);
    importedRecord.displayAdjustments[replaceImportedSide] = replaceWarm(0.6);
    const auto draft = SettingsImportDraft::fromPreferences(importedRecord);
    struct UnsafeMappingCase {
        const char* name;
        std::vector<SettingsImportDisplayMapping> mappings;
        std::string status;
    };
    // The first case uses a display that is fine by itself but chosen twice; the second chooses
    // once, but a display that is ambiguous. Each message ends with the label of the target, not
    // of the imported display.
    const std::vector<UnsafeMappingCase> cases = {
        {"two imported displays to Left",
         {mapping(replaceImportedStudio, key(left)), mapping(replaceImportedSide, key(left))},
         "같은 디스플레이가 두 번 선택되었습니다: " + SettingsImportDisplayAdjustment::displayLabel(key(left))},
        {"a display look-alikes share",
         {mapping(replaceImportedStudio, key(twinA))},
         "구분이 불확실한 디스플레이에는 자동으로 연결할 수 없습니다: " +
             SettingsImportDisplayAdjustment::displayLabel(key(twinA))},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        start({builtIn, left, right, twinA, twinB});
        // A suspended effect is something that a completed import would clear, so its survival
        // shows that the refusal comes before the effects are ended.
        store->colorRecovery().suspendEffect(replaceLeftID);
        const auto recordBefore = publishedRecord();
        const auto storedBefore = preferencesStore->stored;
        const auto savesBefore = preferencesStore->mutationCount;

        // The caller learns of the refusal from the false result, and the user from the status
        // line.
        EXPECT_FALSE(store->configurationReplacement().confirmSettingsImport(
            draft, SettingsImportMode::fullWithDisplayMapping, testCase.mappings, true));

        EXPECT_EQ(status(), testCase.status);
        EXPECT_EQ(publishedRecord(), recordBefore);
        EXPECT_EQ(preferencesStore->stored, storedBefore);
        EXPECT_EQ(preferencesStore->mutationCount, savesBefore);
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(replaceLeftID)->mode, EffectRecoveryMode::suspended);
    }
}

TEST_F(ResetAndImportTest, AGlobalOnlyImportKeepsEveryPerDisplayValueAndTheSelection) {
    start();
    store->setSelectedDisplayID(replaceRightID);
    leaveEffectStateBehind();
    const auto before = publishedRecord();
    const auto selectedBefore = preferencesStore->stored.lastSelectedDisplayIdentity;
    // Makes sure that Right is the saved selection before the import. The file names Left, so
    // taking the selection over would be noticed.
    ASSERT_EQ(selectedBefore, key(right));
    const auto writesBefore = gammaController->writes().size();

    // The file holds a value for Left in each of the per-display maps compared below, unlike what
    // is stored here. A single map copied in this mode therefore fails the test.
    Preferences importedRecord;
    importedRecord.language = Language::korean;
    importedRecord.textSize = TextSize::large;
    importedRecord.customPresets = {DisplayPreset{"p-9", "가져온", replaceWarm(0.1), DisplayPreset::Kind::custom}};
    importedRecord.displayAdjustments[key(left)] = replaceWarm(-0.9);
    importedRecord.brightnessSyncCalibrationOffsetsByDisplayIdentity[key(left)] = -0.2;
    importedRecord.customDDCInputSourcesByDisplayIdentity[key(left)] = {{"tv", "TV", 40}};
    importedRecord.displayAliasesByKey[key(left)] = "가져온 별칭";
    importedRecord.lastSelectedDisplayIdentity = key(left);
    const auto draft = SettingsImportDraft::fromPreferences(importedRecord);

    // The mappings are ignored in this mode.
    EXPECT_TRUE(store->configurationReplacement().confirmSettingsImport(draft, SettingsImportMode::globalOnly,
                                                                        {mapping(key(left), key(left))}, true));

    EXPECT_EQ(status(), replaceGlobalImportText);
    const auto after = publishedRecord();
    EXPECT_EQ(after.displayAdjustments, before.displayAdjustments);
    EXPECT_EQ(after.brightnessSyncCalibrationOffsetsByDisplayIdentity,
              before.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    EXPECT_EQ(after.customDDCInputSourcesByDisplayIdentity, before.customDDCInputSourcesByDisplayIdentity);
    EXPECT_EQ(after.displayAliasesByKey, before.displayAliasesByKey);
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(replaceRightID));
    EXPECT_EQ(preferencesStore->stored.lastSelectedDisplayIdentity, selectedBefore);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments, before.displayAdjustments);
    // The common settings are the file's.
    EXPECT_EQ(store->state().textSize.value(), TextSize::large);
    // The list is replaced, not merged: the seeded p-1 is gone and only p-9 from the file remains.
    EXPECT_EQ(preferencesStore->stored.customPresets, importedRecord.customPresets);
    // Nothing reaches the screens.
    EXPECT_EQ(gammaController->writes().size(), writesBefore);
    // An absolute count works here because the store is started just once. Unlike a reset, this
    // import does not remove the gamma tables even once.
    EXPECT_EQ(gammaController->restores(), 0);
    expectNoEffectStateLeft();
}

// Links and shortcuts may apply colour only when this machine allowed it, whatever the file says.
TEST_F(ResetAndImportTest, AnImportLeavesThisMachinesURLAutomationSwitchAsItWas) {
    // The file holds the opposite of the local value in all four combinations, so neither a copied
    // value nor a fixed default could pass every round. The switch is checked in the live state
    // and in the stored record.
    for (const bool local : {false, true}) {
        for (const auto mode : {SettingsImportMode::globalOnly, SettingsImportMode::fullWithDisplayMapping}) {
            SCOPED_TRACE(std::string(local ? "on here, off in the file " : "off here, on in the file ") +
                         rawValue(mode));
            seeded.urlPresetAutomationEnabled = local;
            start();
            Preferences importedRecord;
            importedRecord.urlPresetAutomationEnabled = !local;
            store->configurationReplacement().confirmSettingsImport(
                SettingsImportDraft::fromPreferences(importedRecord), mode, {}, false);
            EXPECT_EQ(store->state().urlPresetAutomationEnabled.value(), local);
            EXPECT_EQ(preferencesStore->stored.urlPresetAutomationEnabled, local);
        }
    }
}

// One imported display with colour values and one with only a calibration offset, mapped to the
// two monitors: both count, the values move to the monitors' identities. Asked to switch the
// selection, the import only rewrites the saved last-selected display: the selection rule keeps
// the current display while it is connected, and the saved one is chosen at the next start.
TEST_F(ResetAndImportTest, AFullImportMovesValuesToTheMappedDisplaysAndCountsThem) {
    for (const bool switchSelection : {false, true}) {
        SCOPED_TRACE(switchSelection ? "selection follows" : "selection stays");
        start();
        // The built-in display is neither mapping target, so a selection that moved to an imported
        // display would be visible.
        store->setSelectedDisplayID(replaceBuiltInID);
        leaveEffectStateBehind();
        const auto writesBefore = gammaController->writes().size();

        Preferences importedRecord;
        importedRecord.language = Language::korean;
        importedRecord.displayAdjustments[replaceImportedStudio] = replaceWarm(-0.2);
        // Side has an offset but no colour. It still has to count as a display with values, which
        // makes the number in the status 2 and not 1.
        importedRecord.brightnessSyncCalibrationOffsetsByDisplayIdentity[replaceImportedSide] = 0.25;
        importedRecord.displayAliasesByKey[replaceImportedStudio] = "스튜디오";
        // The saved selection goes through the mapping as well: Side is mapped to Right, so
        // key(right) is stored when switching is asked for, and key(builtIn) otherwise.
        importedRecord.lastSelectedDisplayIdentity = replaceImportedSide;
        const auto draft = SettingsImportDraft::fromPreferences(importedRecord);

        store->configurationReplacement().confirmSettingsImport(
            draft, SettingsImportMode::fullWithDisplayMapping,
            {mapping(replaceImportedStudio, key(left)), mapping(replaceImportedSide, key(right))}, switchSelection);

        EXPECT_EQ(status(), "설정 가져오기 완료 — 2개 디스플레이 저장값을 연결했습니다. 자동 적용은 다음 명시적 "
                            "새로고침 때 실행됩니다");
        // The maps are replaced as a whole. Left's 0.3 becomes -0.2, the -0.4 that
        // leaveEffectStateBehind() gave Right disappears, and Right's offset goes from 0.1 to
        // 0.25.
        const std::map<std::string, ColorAdjustment> colours = {{key(left), replaceWarm(-0.2)}};
        const std::map<std::string, double> offsets = {{key(right), 0.25}};
        EXPECT_EQ(store->state().colorAdjustments.value(), colours);
        EXPECT_EQ(preferencesStore->stored.displayAdjustments, colours);
        EXPECT_EQ(store->state().brightnessSyncCalibrationOffsetsByDisplayIdentity.value(), offsets);
        EXPECT_EQ(preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity, offsets);
        // The alias moves from Studio to Left and is stored under the alias key, which has its own
        // builder. The alias seeded for Right is gone.
        EXPECT_EQ(store->state().displayAliasesByKey.value(),
                  (std::map<std::string, std::string>{{DisplayIdentityDescriptorBuilder::aliasKey(left), "스튜디오"}}));
        // This machine's advanced colour stays; imported schedules would arrive switched off.
        EXPECT_EQ(preferencesStore->stored.advancedColorAdjustmentsByDisplayIdentity.count(key(left)), 1U);

        EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(replaceBuiltInID));
        EXPECT_EQ(preferencesStore->stored.lastSelectedDisplayIdentity,
                  switchSelection ? std::optional(key(right)) : std::optional(key(builtIn)));

        // The imported colour waits for the next explicit refresh.
        EXPECT_EQ(gammaController->writes().size(), writesBefore);
        expectNoEffectStateLeft();
    }
}

// The seeded language is Korean and the file's is English. An English status shows that the
// language is taken over before the result is worded, where a reset keeps the local language
// instead.
TEST_F(ResetAndImportTest, AnImportTakesTheFilesLanguageAndReportsInIt) {
    start();
    Preferences importedRecord;
    importedRecord.language = Language::english;
    store->configurationReplacement().confirmSettingsImport(SettingsImportDraft::fromPreferences(importedRecord),
                                                            SettingsImportMode::globalOnly, {}, false);
    EXPECT_EQ(store->state().language.value(), Language::english);
    EXPECT_EQ(preferencesStore->stored.language, Language::english);
    EXPECT_EQ(status(), "Common settings import complete — the current display saved values were kept");
}

} // namespace
} // namespace ulvo::test
