/*
 * Checks how a user's own presets, work modes and display groups are saved, renamed and deleted. A
 * test seeds any earlier records in the preferences, starts a store on chosen displays, calls
 * presetsAndScenes or deskArrangement, and then compares up to three places: the store's state,
 * the stored preferences and the status text. Seeding comes before the store starts, and
 * mutationCount is read after it, so only writes made by the call under test are counted. The
 * status texts are compared word for word, mostly in Korean, so a change of wording in the store
 * has to be repeated here.
 */
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

// Two monitors of one model without serial numbers look alike; Desk is told apart.
DisplaySnapshot recordsTwinA() {
    // With a serial of 0, ids 2 and 3 and the x origins 0 and 2560 are all that separate the
    // twins. Neither goes into the identity, so both give the same recordsIdentity string, which
    // the once-per-identity tests depend on.
    return externalDisplay(2, "Twin", 0, {0, 0, 2560, 1440});
}
DisplaySnapshot recordsTwinB() {
    return externalDisplay(3, "Twin", 0, {2560, 0, 2560, 1440});
}
DisplaySnapshot recordsDesk() {
    // The serial 777 and another name give this display an identity of its own. Its bounds start
    // at y 1440, where those of the twins end, so all three fit in one arrangement without
    // overlapping.
    return externalDisplay(4, "Desk", 777, {0, 1440, 2560, 1440});
}

std::string recordsIdentity(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// Both values differ from a default ColorAdjustment, so a record that lost its colour and fell
// back to neutral fails the comparison.
ColorAdjustment recordsWarm() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.45;
    adjustment.softwareBrightness = 0.9;
    return adjustment;
}

// Warmth has the opposite sign to recordsWarm and the second changed field is another one, so a
// record that picked up the wrong colour can't compare equal.
ColorAdjustment recordsCool() {
    ColorAdjustment adjustment;
    adjustment.warmth = -0.3;
    adjustment.contrast = 1.2;
    return adjustment;
}

// New ids differ on every run, so only their form can be checked: 8-4-4-4-12 hex digits in either
// case. regex_match has to cover the whole text, so extra characters around a UUID fail too. The
// pattern is static because building a regex is costly and the function runs once per record.
bool looksLikeUUID(const std::string& text) {
    static const std::regex pattern("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    return std::regex_match(text, pattern);
}

// The store puts this after the usual status text, joined by " · ", when the preferences refuse a
// write.
const std::string recordsLockFailure = "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";

// Keeps apart what was written, read through stored(), and what the store holds in memory, read
// through store->state(). The two agree after a successful save and differ while writes are
// refused, so a test that checks only one of them can miss a lost change.
class CustomRecordsTest : public DisplayStoreFixture {
protected:
    // Returns a reference to the live preferences, so a later read shows later writes. Copy a
    // value first if it is needed for a before-and-after comparison.
    const Preferences& stored() const { return preferencesStore->stored; }
    std::string status() const { return store->state().statusMessage.value(); }

    // Empty until a test assigns it, and status() dereferences it, so start the store before
    // asking for the status.
    std::shared_ptr<DisplayStore> store;
};

TEST_F(CustomRecordsTest, SavingAPresetStoresTheDisplaysOwnColourUnderTheTrimmedName) {
    store = startSceneStore({recordsDesk()});
    // Gives the display a colour that is not neutral; otherwise a preset that ignored the display
    // would look the same as one that captured it.
    seedSavedAdjustment(*store, recordsDesk(), recordsWarm());

    store->presetsAndScenes().saveCustomPreset("  Evening \n", recordsDesk().id);
    store->presetsAndScenes().saveCustomPreset("Evening", recordsDesk().id);

    const auto presets = store->state().customPresets.value();
    // An assertion rather than an expectation, because the code below indexes both records and
    // must not run on a shorter list.
    ASSERT_EQ(presets.size(), 2u);
    for (const auto& preset : presets) {
        EXPECT_EQ(preset.name, "Evening");
        EXPECT_EQ(preset.adjustment, recordsWarm());
        EXPECT_EQ(preset.kind, DisplayPreset::Kind::custom);
        EXPECT_TRUE(looksLikeUUID(preset.id)) << preset.id;
    }
    // The same name twice gives two records, told apart by id.
    EXPECT_NE(presets[0].id, presets[1].id);
    EXPECT_EQ(stored().customPresets, presets);
    EXPECT_EQ(status(), "커스텀 프리셋 저장됨: Evening");
}

TEST_F(CustomRecordsTest, RefusedSavesChangeNothingAndSayWhy) {
    const struct {
        const char* label;
        std::vector<DisplaySnapshot> displays;
        // Takes the store as an argument because the table is built before any store exists; the
        // loop starts a new one for each case.
        std::function<void(DisplayStore&)> save;
        std::string expectedStatus;
    } cases[] = {
        {"blank preset name",
         {recordsDesk()},
         [](DisplayStore& s) { s.presetsAndScenes().saveCustomPreset(" \n\t", recordsDesk().id); },
         "프리셋 이름을 입력하세요"},
        // A neutral preset saved as if it were the display's colour would be a silent wrong value.
        {"preset of a display that is not connected",
         {recordsDesk()},
         [](DisplayStore& s) { s.presetsAndScenes().saveCustomPreset("Away", 99); },
         "프리셋으로 저장할 디스플레이를 찾지 못했습니다. 연결된 디스플레이를 선택하세요."},
        {"blank work-mode name",
         {recordsDesk()},
         [](DisplayStore& s) { s.presetsAndScenes().saveCustomScene("  "); },
         "작업 모드 이름을 입력하세요"},
        {"work mode without displays",
         {},
         [](DisplayStore& s) { s.presetsAndScenes().saveCustomScene("Night"); },
         "활성 디스플레이를 찾지 못했습니다."},
        {"blank group name",
         {recordsDesk()},
         [](DisplayStore& s) { s.deskArrangement().saveDisplayGroup("\n"); },
         "그룹 이름을 입력하세요"},
        {"group without displays",
         {},
         [](DisplayStore& s) { s.deskArrangement().saveDisplayGroup("Desk"); },
         "활성 디스플레이를 찾지 못했습니다."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        store = startSceneStore(testCase.displays);
        // Read after the start, so that anything written while the store starts up does not count
        // against the refused call.
        const auto mutationsBefore = preferencesStore->mutationCount;

        testCase.save(*store);

        EXPECT_EQ(status(), testCase.expectedStatus);
        EXPECT_TRUE(store->state().customPresets.value().empty());
        EXPECT_TRUE(store->state().customScenes.value().empty());
        EXPECT_TRUE(store->state().customDisplayGroups.value().empty());
        // The empty lists alone would not show a needless write of unchanged preferences; the
        // equal count does.
        EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    }
}

// Three displays give two entries, since the adjustments are keyed by identity and the twins share
// one key. The group test below follows the same rule with a list instead of a map.
TEST_F(CustomRecordsTest, SavingAWorkModeCapturesEveryVisibleDisplayOncePerIdentity) {
    store = startSceneStore({recordsTwinA(), recordsTwinB(), recordsDesk()});
    seedSavedAdjustment(*store, recordsTwinA(), recordsWarm());
    seedSavedAdjustment(*store, recordsTwinB(), recordsCool());

    store->presetsAndScenes().saveCustomScene(" 야간 ");

    const auto scenes = store->state().customScenes.value();
    ASSERT_EQ(scenes.size(), 1u);
    const auto& scene = scenes[0];
    EXPECT_EQ(scene.name, "야간");
    EXPECT_EQ(scene.kind, DisplayScene::Kind::custom);
    EXPECT_TRUE(looksLikeUUID(scene.id));
    // The colours are held per display, so a captured work mode has no fallback for other
    // displays, and it carries no hardware actions.
    EXPECT_FALSE(scene.fallbackAdjustment);
    EXPECT_TRUE(scene.hardwareActions.empty());
    // The look-alikes keep the later one's value; a display with nothing saved is captured neutral.
    const std::map<std::string, ColorAdjustment> expected = {
        {recordsIdentity(recordsTwinA()), store->softwareColor().colorAdjustment(recordsTwinB().id)},
        {recordsIdentity(recordsDesk()), ColorAdjustment()},
    };
    EXPECT_EQ(scene.softwareAdjustmentsByDisplayIdentity, expected);
    EXPECT_EQ(stored().customScenes, scenes);
    EXPECT_EQ(status(), "커스텀 작업 모드 저장됨: 야간");
}

TEST_F(CustomRecordsTest, SavingAGroupHoldsEachVisibleIdentityOnceInDisplayOrder) {
    // The desk is listed first although its id, 4, is the highest. A group sorted by id would put
    // the twin first and fail the comparison below.
    store = startSceneStore({recordsDesk(), recordsTwinA(), recordsTwinB()});

    store->deskArrangement().saveDisplayGroup("책상\n");

    const auto groups = store->state().customDisplayGroups.value();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "책상");
    EXPECT_TRUE(looksLikeUUID(groups[0].id));
    // The second twin adds nothing, because its identity string is already in the list: desk,
    // twin, twin becomes desk, twin.
    EXPECT_EQ(groups[0].displayIdentityRawValues,
              (std::vector<std::string>{recordsIdentity(recordsDesk()), recordsIdentity(recordsTwinA())}));
    EXPECT_EQ(stored().customDisplayGroups, groups);
    EXPECT_EQ(status(), "모니터 묶음 저장됨: 책상");
}

TEST_F(CustomRecordsTest, RenamingKeepsEverythingButTheNameAndAllowsTwins) {
    // The records are built field by field in declaration order, so a new or moved member in
    // DisplayScene or DisplayPreset affects these lists. Only s1 has a fallback colour, which lets
    // the test see that renaming s2 leaves its neighbour alone.
    preferencesStore->stored.customScenes = {{"s1", "Focus", DisplayScene::Kind::custom, recordsWarm(), {}, {}},
                                             {"s2", "Calm", DisplayScene::Kind::custom, std::nullopt, {}, {}}};
    preferencesStore->stored.customPresets = {{"p1", "Warm", recordsWarm(), DisplayPreset::Kind::custom}};
    store = startSceneStore({recordsDesk()});

    // Renames s2 from "Calm" to "Focus", the name s1 already has. Names need not be unique,
    // because records are told apart by id.
    EXPECT_TRUE(store->presetsAndScenes().renameCustomScene(store->state().customScenes.value()[1], "  Focus "));
    EXPECT_EQ(store->state().customScenes.value()[0].name, "Focus");
    EXPECT_EQ(store->state().customScenes.value()[1].name, "Focus");
    EXPECT_EQ(store->state().customScenes.value()[0].fallbackAdjustment, recordsWarm());
    EXPECT_EQ(status(), "작업 모드 이름 변경됨: Focus");

    EXPECT_TRUE(store->presetsAndScenes().renameCustomPreset(store->state().customPresets.value()[0], "Amber\n"));
    // Comparing the whole record shows that id, colour and kind survive the rename, and that the
    // trimmed name reached the preferences.
    EXPECT_EQ(stored().customPresets,
              (std::vector<DisplayPreset>{{"p1", "Amber", recordsWarm(), DisplayPreset::Kind::custom}}));
    EXPECT_EQ(status(), "커스텀 프리셋 이름 변경됨: Amber");
}

TEST_F(CustomRecordsTest, RefusedRenamesReturnFalseWithTheReason) {
    // The lambdas below capture these two records by reference, so both must stay alive until the
    // loop has finished.
    const DisplayPreset customPreset{"p1", "Warm", recordsWarm(), DisplayPreset::Kind::custom};
    const DisplayScene customScene{"s1", "Focus", DisplayScene::Kind::custom, std::nullopt, {}, {}};
    const struct {
        const char* label;
        std::function<bool(DisplayStore&)> rename;
        std::string expectedStatus;
    } cases[] = {
        // The built-in check comes first, even before a blank name.
        {"built-in scene, blank name",
         [](DisplayStore& s) { return s.presetsAndScenes().renameCustomScene(DisplayScene::builtIns()[0], " "); },
         "기본 작업 모드는 수정할 수 없습니다."},
        {"built-in preset",
         [](DisplayStore& s) { return s.presetsAndScenes().renameCustomPreset(DisplayPreset::builtIns()[0], "Mine"); },
         "기본 프리셋은 수정할 수 없습니다."},
        {"blank preset name",
         [&](DisplayStore& s) { return s.presetsAndScenes().renameCustomPreset(customPreset, "   "); },
         "프리셋 이름을 입력하세요"},
        {"blank scene name",
         [&](DisplayStore& s) { return s.presetsAndScenes().renameCustomScene(customScene, " \n"); },
         "작업 모드 이름을 입력하세요"},
        {"preset not in the list",
         [&](DisplayStore& s) {
             // Differs from the saved preset in its id alone. Being refused although name and
             // colour match shows that the lookup goes by id.
             auto other = customPreset;
             other.id = "p9";
             return s.presetsAndScenes().renameCustomPreset(other, "Other");
         },
         "커스텀 프리셋을 찾지 못했습니다"},
        {"scene not in the list",
         [&](DisplayStore& s) {
             auto other = customScene;
             other.id = "s9";
             return s.presetsAndScenes().renameCustomScene(other, "Other");
         },
         "사용자 작업 모드를 찾지 못했습니다"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Both records are put back before each start, so every case begins from the same lists
        // whatever the one before it did.
        preferencesStore->stored.customPresets = {customPreset};
        preferencesStore->stored.customScenes = {customScene};
        store = startSceneStore({recordsDesk()});
        const auto mutationsBefore = preferencesStore->mutationCount;

        EXPECT_FALSE(testCase.rename(*store));

        EXPECT_EQ(status(), testCase.expectedStatus);
        // The whole list is compared, so a refused rename may neither alter the name nor add a
        // record.
        EXPECT_EQ(store->state().customPresets.value(), std::vector<DisplayPreset>{customPreset});
        EXPECT_EQ(store->state().customScenes.value(), std::vector<DisplayScene>{customScene});
        EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    }
}

TEST_F(CustomRecordsTest, DeletingRemovesEveryRecordOfTheIdAndReportsThePassedName) {
    // Two records share the id p1 and surround p2, so a delete that stopped at the first match
    // would leave "Warm copy" behind.
    preferencesStore->stored.customPresets = {{"p1", "Warm", recordsWarm(), DisplayPreset::Kind::custom},
                                              {"p2", "Cool", recordsCool(), DisplayPreset::Kind::custom},
                                              {"p1", "Warm copy", recordsWarm(), DisplayPreset::Kind::custom}};
    store = startSceneStore({recordsDesk()});

    // Only the id selects what is removed: this name and the default colour match no saved record.
    // The name is used for the status text alone.
    store->presetsAndScenes().deleteCustomPreset({"p1", "Shown name", {}, DisplayPreset::Kind::custom});
    EXPECT_EQ(stored().customPresets,
              (std::vector<DisplayPreset>{{"p2", "Cool", recordsCool(), DisplayPreset::Kind::custom}}));
    EXPECT_EQ(status(), "커스텀 프리셋 삭제됨: Shown name");

    // An id that is no longer there still saves and reports, changing no record.
    const auto mutationsBefore = preferencesStore->mutationCount;
    store->presetsAndScenes().deleteCustomPreset({"p1", "Again", {}, DisplayPreset::Kind::custom});
    EXPECT_EQ(store->state().customPresets.value().size(), 1u);
    // Exactly one more write, even though the list of one record stays as it was.
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore + 1);
    EXPECT_EQ(status(), "커스텀 프리셋 삭제됨: Again");
}

TEST_F(CustomRecordsTest, DeletingABuiltInRecordDoesNothingAtAll) {
    preferencesStore->stored.customPresets = {{"warm", "Warm", recordsWarm(), DisplayPreset::Kind::custom}};
    store = startSceneStore({recordsDesk()});
    // A marker text: any status set by the three deletes below would replace it, so finding it
    // again shows that they reported nothing.
    editableState(*store).statusMessage = "before";
    const auto mutationsBefore = preferencesStore->mutationCount;

    // A built-in record that shares a custom record's id must not take that record with it.
    auto builtInPreset = DisplayPreset::builtIns()[0];
    // The copy keeps its built-in kind and takes the id of the saved custom preset, so the kind
    // has to be checked before anything is removed by id.
    builtInPreset.id = "warm";
    store->presetsAndScenes().deleteCustomPreset(builtInPreset);
    store->presetsAndScenes().deleteCustomScene(DisplayScene::builtIns()[0]);
    store->deskArrangement().deleteCustomDisplayGroup({"g", "Built in", DisplayGroup::Kind::builtIn, {}});

    EXPECT_EQ(store->state().customPresets.value().size(), 1u);
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
}

TEST_F(CustomRecordsTest, DeletingTheBrightnessSyncGroupClearsTheScopeAndOnlyThatOne) {
    const DisplayGroup desk{"g1", "책상", DisplayGroup::Kind::custom, {recordsIdentity(recordsDesk())}};
    const DisplayGroup side{"g2", "옆", DisplayGroup::Kind::custom, {recordsIdentity(recordsTwinA())}};
    preferencesStore->stored.customDisplayGroups = {desk, side};
    // Brightness sync is scoped to the desk group by id. Deleting g2 must leave that scope alone,
    // while deleting g1 must clear it in the state and in the preferences, or it would name a
    // group that no longer exists.
    preferencesStore->stored.brightnessSyncGroupID = "g1";
    store = startSceneStore({recordsDesk()});

    // The display in this group is not connected, as the store was started with the desk only; the
    // group can be deleted all the same.
    store->deskArrangement().deleteCustomDisplayGroup(side);
    EXPECT_EQ(store->state().brightnessSyncGroupID.value(), std::optional<std::string>("g1"));
    EXPECT_EQ(stored().brightnessSyncGroupID, std::optional<std::string>("g1"));

    store->deskArrangement().deleteCustomDisplayGroup(desk);
    EXPECT_TRUE(store->state().customDisplayGroups.value().empty());
    EXPECT_EQ(store->state().brightnessSyncGroupID.value(), std::nullopt);
    EXPECT_EQ(stored().brightnessSyncGroupID, std::nullopt);
    EXPECT_EQ(status(), "모니터 묶음 삭제됨: 책상");
}

TEST_F(CustomRecordsTest, DeletingAWorkModeKeepsItsSchedulesAndHotKeysAsTheUserSetThemAndReleasesItsKey) {
    const DisplayScene focus{"s1", "Focus", DisplayScene::Kind::custom, recordsWarm(), {}, {}};
    const DisplayScene calm{"s2", "Calm", DisplayScene::Kind::custom, recordsCool(), {}, {}};
    preferencesStore->stored.customScenes = {focus, calm};
    // The mode to be deleted, s1, has one schedule switched on and one switched off. That catches
    // a delete that removes schedules as well as one that changes their switches.
    const std::vector<ProfileSchedule> schedules = {
        {"morning", "아침", "s1", ProfileSchedule::Daily{8, 0}, true},
        {"evening", "저녁", "s2", ProfileSchedule::Daily{20, 0}, true},
        {"paused", "쉬는 날", "s1", ProfileSchedule::Daily{9, 0}, false},
    };
    const std::vector<SceneHotKeyBinding> bindings = {
        {"focus-key", "s1", true, {18, "1", {HotKeyModifier::command, HotKeyModifier::option}}},
        {"calm-key", "s2", true, {19, "2", {HotKeyModifier::command, HotKeyModifier::option}}},
    };
    preferencesStore->stored.profileSchedules = schedules;
    preferencesStore->stored.sceneHotKeysEnabled = true;
    preferencesStore->stored.sceneHotKeyBindings = bindings;
    store = startSceneStore({recordsDesk()});
    // Registers the saved keys before the delete. The assertion after it matters, because a key
    // that was never registered would make the later check for its release pass for no reason.
    store->globalHotKeys().reconcile(false);
    ASSERT_TRUE(globalHotKeyRegistrar->registeredBindingIDs().contains("focus-key"));

    store->presetsAndScenes().deleteCustomScene(focus);

    EXPECT_EQ(stored().customScenes, std::vector<DisplayScene>{calm});
    // The user's schedules and hot keys keep the work mode's id and their switches, on or off.
    EXPECT_EQ(store->state().profileSchedules.value(), schedules);
    // State and preferences are both compared with the original lists, so neither copy may drop or
    // alter an entry that names s1.
    EXPECT_EQ(stored().profileSchedules, schedules);
    EXPECT_EQ(store->state().sceneHotKeyBindings.value(), bindings);
    EXPECT_EQ(stored().sceneHotKeyBindings, bindings);
    // Nothing can run the deleted work mode: its key is let go, the other stays.
    EXPECT_FALSE(globalHotKeyRegistrar->registeredBindingIDs().contains("focus-key"));
    EXPECT_TRUE(globalHotKeyRegistrar->registeredBindingIDs().contains("calm-key"));
    EXPECT_EQ(status(), "커스텀 작업 모드 삭제됨: Focus");
}

TEST_F(CustomRecordsTest, AChangeThatCouldNotBeSavedIsNotReportedAsSaved) {
    store = startSceneStore({recordsDesk()});
    // Set after the start, so the store loads normally and only the changes made from here on are
    // refused.
    preferencesStore->refuseMutations = true;

    store->deskArrangement().saveDisplayGroup("책상");
    // The group stays in memory while the preferences remain empty, and the status names the
    // change together with the reason it was not stored.
    EXPECT_EQ(store->state().customDisplayGroups.value().size(), 1u);
    EXPECT_TRUE(stored().customDisplayGroups.empty());
    EXPECT_EQ(status(), "모니터 묶음 저장됨: 책상 · " + recordsLockFailure);

    // No work mode has this id, yet the delete still tries to save, so the refusal shows up in its
    // status as well.
    store->presetsAndScenes().deleteCustomScene({"s9", "Unused", DisplayScene::Kind::custom, std::nullopt, {}, {}});
    EXPECT_EQ(status(), "커스텀 작업 모드 삭제됨: Unused · " + recordsLockFailure);

    // The next save that succeeds carries the change kept in memory.
    preferencesStore->refuseMutations = false;
    store->presetsAndScenes().saveCustomPreset("Warm", recordsDesk().id);
    // The call before saved a preset, not a group, so this group can only come from the earlier
    // refused change.
    EXPECT_EQ(stored().customDisplayGroups.size(), 1u);
    EXPECT_EQ(stored().customPresets.size(), 1u);
}

TEST_F(CustomRecordsTest, EnglishStatusTextsAreTranslated) {
    store = startSceneStore({recordsDesk()});
    // The language changes after the store has started, so the texts must be chosen when each
    // message is made, not once at the start.
    editableState(*store).language = Language::english;

    store->deskArrangement().saveDisplayGroup(" ");
    EXPECT_EQ(status(), "Enter a group name");
    // Id 99 belongs to no display here, as the desk has id 4; the name is valid, so the missing
    // display is what gets reported.
    store->presetsAndScenes().saveCustomPreset("Warm", 99);
    EXPECT_EQ(status(), "The display to save as a preset was not found. Choose a connected display.");
    store->presetsAndScenes().saveCustomScene("Night");
    EXPECT_EQ(status(), "Custom work mode saved: Night");
}

} // namespace
} // namespace ulvo::test
