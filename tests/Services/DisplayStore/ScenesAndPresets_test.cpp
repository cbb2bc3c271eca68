/*
 * Applies colour presets and scenes to a store full of fixture displays and checks what each
 * request leaves behind: saved adjustments, screen writes, the status line, the undo prompt and
 * the recovery journal. A preset or a scene for one display goes in by display ID, while
 * applySceneAdjustments takes ready targets, which automaticSceneTargets can produce from a scene
 * and a display list. Every test calls start() first, and refusals are set on the fakes after it,
 * so that they meet the request under test. The newest journal entry is expected at index 0, and a
 * refused request must leave the saved values as they were.
 */
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

// Two monitors of one model without serial numbers look alike; Desk and Side are told apart.
DisplaySnapshot presetTwinA() {
    // Both twins pass the name Twin and 0 where Desk passes 777, so only the ID and the position
    // tell them apart. Twin B begins at 4072 = 1512 + 2560, right where this one ends.
    return externalDisplay(2, "Twin", 0, {1512, 0, 2560, 1440});
}
DisplaySnapshot presetTwinB() {
    return externalDisplay(3, "Twin", 0, {4072, 0, 2560, 1440});
}
DisplaySnapshot presetDesk() {
    return externalDisplay(4, "Desk", 777, {0, 982, 2560, 1440});
}
DisplaySnapshot presetSide() {
    // Side begins at 2560, the right edge of Desk (0 + 2560), so the two stand next to each other
    // without overlapping.
    return externalDisplay(5, "Side", 778, {2560, 982, 2560, 1440});
}

// Warm and cool differ in the sign of warmth and in the second field they change, so a test that
// mixes up or merges the two values cannot pass by accident.
ColorAdjustment presetWarm() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.45;
    adjustment.softwareBrightness = 0.9;
    return adjustment;
}

ColorAdjustment presetCool() {
    ColorAdjustment adjustment;
    adjustment.warmth = -0.3;
    adjustment.contrast = 1.1;
    return adjustment;
}

DisplayPreset customPreset() {
    return {"preset-1", "Evening", presetWarm(), DisplayPreset::Kind::custom};
}

// A built-in-like scene: one fallback for every display.
DisplayScene fallbackScene() {
    DisplayScene scene;
    scene.id = "scene-fallback";
    scene.name = "Reading";
    // No entry per display is added, so this value is the only one the scene can offer for a
    // display.
    scene.fallbackAdjustment = presetWarm();
    return scene;
}

// A saved scene that knows only Desk and Side.
DisplayScene deskAndSideScene() {
    DisplayScene scene;
    scene.id = "scene-custom";
    scene.name = "Editing";
    // Entries are keyed by the identity's raw value and not by the display ID; an entry stored
    // under an ID would not be found. No fallback is set, so a display outside this map gets
    // nothing from the scene.
    scene.softwareAdjustmentsByDisplayIdentity[DisplayIdentity::of(presetDesk()).rawValue] = presetCool();
    scene.softwareAdjustmentsByDisplayIdentity[DisplayIdentity::of(presetSide()).rawValue] = presetWarm();
    return scene;
}

// Adds short views of the two places where undo shows: the prompt that lists the changed displays,
// and the recovery snapshot of a single display.
class ScenesAndPresetsTest : public SceneStoreTest {
protected:
    // Keeps the order of the prompt's targets, so expected lists must be in that order too. An
    // empty result can mean no prompt or a prompt without targets, which is why tests for a
    // missing prompt ask the state directly.
    std::vector<DisplayID> promptDisplayIDs() const {
        std::vector<DisplayID> ids;
        if (const auto& prompt = store->state().recentChangeRecoveryPrompt.value()) {
            for (const auto& target : prompt->targets) ids.push_back(target.displayID);
        }
        return ids;
    }
    // A display without a recovery snapshot counts as not undoable, so this can be asked for a
    // display that was never changed.
    bool canUndo(DisplayID id) const {
        const auto snapshot = store->colorRecovery().recoverySnapshot(id);
        return snapshot && snapshot->canUndo;
    }
};

TEST_F(ScenesAndPresetsTest, PresetIsStoredSavedWrittenOfferedForUndoAndJournaled) {
    start({builtInDisplay(), presetDesk()});
    store->presetsAndScenes().applyPreset(customPreset(), presetDesk().id);

    EXPECT_EQ(saved(presetDesk()), presetWarm());
    EXPECT_EQ(stored(presetDesk()), presetWarm());
    EXPECT_EQ(sceneWrites(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{presetDesk().id, presetWarm()}}));
    EXPECT_EQ(status(), "프리셋 적용됨: Evening");
    EXPECT_TRUE(canUndo(presetDesk().id));
    EXPECT_EQ(promptDisplayIDs(), std::vector<DisplayID>{presetDesk().id});
    // The ASSERT ends the test on an empty journal, because the lines below index entry 0.
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].actionTitle, "프리셋");
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
    EXPECT_EQ(journalDisplayIDs(journal()[0]), std::vector<DisplayID>{presetDesk().id});
    // The built-in display is connected but was not chosen, so the preset must leave no value for
    // it.
    EXPECT_FALSE(saved(builtInDisplay()).has_value());
}

TEST_F(ScenesAndPresetsTest, PresetOnALookAlikeChosenByTheUserIsWrittenLikeAnyOther) {
    start({presetTwinA(), presetTwinB()});
    // The choice is made by display ID, 3 here, so the doubt that makes automaticSceneTargets skip
    // both twins does not apply. The single expected write also shows that the other twin is not
    // changed along with it.
    store->presetsAndScenes().applyPreset(customPreset(), presetTwinB().id);
    EXPECT_EQ(saved(presetTwinB()), presetWarm());
    EXPECT_EQ(sceneWrites(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{presetTwinB().id, presetWarm()}}));
    EXPECT_EQ(status(), "프리셋 적용됨: Evening");
}

TEST_F(ScenesAndPresetsTest, PresetWithCorrectionOffIsSavedButTheScreenStaysNeutral) {
    // The second argument starts the store with colour correction off.
    start({presetDesk()}, false);
    store->presetsAndScenes().applyPreset(customPreset(), presetDesk().id);
    EXPECT_EQ(stored(presetDesk()), presetWarm());
    // A write still takes place, but with a default ColorAdjustment: the screen is set to neutral
    // while the preset's value goes to storage.
    EXPECT_EQ(sceneWrites(),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{presetDesk().id, ColorAdjustment()}}));
    EXPECT_EQ(status(), "프리셋 저장됨: Evening · 조정한 색감 적용 꺼짐: 저장만 함");
    ASSERT_FALSE(journal().empty());
    // Saving alone is a full success while correction is off, so the entry is applied and not
    // partial.
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
}

TEST_F(ScenesAndPresetsTest, PresetFailures) {
    // An unknown display changes nothing and journals nothing.
    start({presetDesk()});
    // Comparing with a copy taken here keeps the check independent of entries that exist after
    // start().
    const auto journalBefore = journal();
    store->presetsAndScenes().applyPreset(customPreset(), 42);
    EXPECT_EQ(status(), "디스플레이 42를 찾지 못했습니다.");
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_EQ(journal(), journalBefore);
    EXPECT_FALSE(saved(presetDesk()).has_value());

    // A refused screen write keeps the saved value as it was (a colour no screen took is never
    // kept), names the display with the platform's error, offers no undo and journals the refusal.
    gammaController->refusing[presetDesk().id] = 1001;
    store->presetsAndScenes().applyPreset(customPreset(), presetDesk().id);
    // The expected text is built from the same code, 1001, that the fake was told to refuse with,
    // so it follows any change of the platform error's wording.
    EXPECT_EQ(status(), "화면에 색을 적용하지 못해 저장하지 않았습니다: Desk: " +
                            DisplayControlError::displayService(1001).description());
    EXPECT_EQ(stored(presetDesk()), std::nullopt);
    EXPECT_EQ(saved(presetDesk()), std::nullopt);
    // The count from before both requests grows by exactly one: the unknown display added nothing
    // and the refused write added one entry.
    ASSERT_EQ(journal().size(), journalBefore.size() + 1);
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(journal()[0].summary, status());
    // The outer value() reads the state property; what it holds is itself optional, and
    // has_value() asks whether a prompt exists.
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
}

// A preset that cannot be saved is not shown either: no table, no saved value, no undo; the
// status says why and the journal keeps the refusal.
TEST_F(ScenesAndPresetsTest, APresetThatCouldNotBeSavedIsNotApplied) {
    start({presetDesk()});
    // Set after start(), so the refusal meets the preset's save and not the setup.
    preferencesStore->refuseMutations = true;
    store->presetsAndScenes().applyPreset(customPreset(), presetDesk().id);
    EXPECT_FALSE(saved(presetDesk()).has_value());
    EXPECT_FALSE(stored(presetDesk()).has_value());
    // Together with the refused screen write in PresetFailures this fixes the rule in both
    // directions: a failed save leaves no write, and a failed write leaves no save.
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_EQ(status(), "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(journal()[0].summary, status());
}

TEST_F(ScenesAndPresetsTest, SceneOnAChosenDisplayPrefersItsOwnEntryOverTheFallback) {
    start({presetDesk(), presetSide()});
    auto scene = deskAndSideScene();
    // Desk now has two candidates, its own cool entry and the warm fallback. They differ, so the
    // written value shows which one won.
    scene.fallbackAdjustment = presetWarm();
    store->presetsAndScenes().applyScene(scene, presetDesk().id);
    EXPECT_EQ(sceneWrites(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{presetDesk().id, presetCool()}}));
    EXPECT_EQ(stored(presetDesk()), presetCool());
    // The count is of displays reached, not of entries in the scene: the scene knows Desk and
    // Side, but only Desk was chosen.
    EXPECT_EQ(status(), "작업 모드 적용됨: Editing (1개 디스플레이)");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].actionTitle, "작업 모드");
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
    EXPECT_EQ(journal()[0].detail, status());
}

TEST_F(ScenesAndPresetsTest, SceneWithNothingForTheChosenDisplayIsBlockedAndChangesNothing) {
    start({builtInDisplay(), presetDesk()});
    // The scene has entries for Desk and Side and no fallback, so the lookup for the built-in
    // display ends with nothing.
    store->presetsAndScenes().applyScene(deskAndSideScene(), builtInDisplay().id);
    EXPECT_EQ(status(), "이 디스플레이에 적용할 작업 모드 색상값이 없습니다");
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_FALSE(saved(builtInDisplay()).has_value());
    EXPECT_FALSE(canUndo(builtInDisplay().id));
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(journal()[0].actionTitle, "작업 모드");
    EXPECT_EQ(journal()[0].summary, status());
    EXPECT_EQ(journal()[0].detail, "이 화면에 저장된 작업 모드 색상값이 없어 변경하지 않았습니다.");
    EXPECT_EQ(journalDisplayIDs(journal()[0]), std::vector<DisplayID>{builtInDisplay().id});

    const auto journalBefore = journal();
    // The fallback would suit a connected display, so only the unknown ID 42 can stop this
    // request. That path leaves the journal alone, while a known display without a value gets a
    // blocked entry.
    store->presetsAndScenes().applyScene(fallbackScene(), 42);
    EXPECT_EQ(status(), "디스플레이 42를 찾지 못했습니다.");
    EXPECT_EQ(journal(), journalBefore);
}

TEST_F(ScenesAndPresetsTest, HardwareStepsAreOnlyMentionedNeverPerformed) {
    start({presetDesk()});
    auto scene = fallbackScene();
    DisplaySceneHardwareAction brightness;
    brightness.id = "step";
    // The step is aimed at the display the scene is applied to, so a wrong target cannot be the
    // reason why nothing is performed.
    brightness.targetDisplayIdentityRawValue = DisplayIdentity::of(presetDesk()).rawValue;
    brightness.normalizedValue = 0.2;
    scene.hardwareActions.push_back(brightness);
    store->presetsAndScenes().applyScene(scene, presetDesk().id);
    EXPECT_EQ(status(),
              "작업 모드 적용됨: Reading (1개 디스플레이) · 모니터 자체 설정 변경은 자동 적용하지 않았습니다");
    // The one write is the scene's colour; both hardware routes, the DDC queue and the brightness
    // controller, must stay empty.
    EXPECT_EQ(sceneWrites().size(), 1u);
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
    EXPECT_TRUE(brightnessController->writes().empty());
}

TEST_F(ScenesAndPresetsTest, SceneWithCorrectionOffStoresEveryValueAndWritesNeutral) {
    start({presetDesk(), presetSide()}, false);
    store->presetsAndScenes().applySceneAdjustments({{presetDesk(), presetCool()}, {presetSide(), presetWarm()}},
                                                    deskAndSideScene(), 0);
    EXPECT_EQ(stored(presetDesk()), presetCool());
    EXPECT_EQ(stored(presetSide()), presetWarm());
    // Each display is written once, in target order, and both get neutral although their stored
    // values differ.
    EXPECT_EQ(sceneWrites(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{
                                 {presetDesk().id, ColorAdjustment()}, {presetSide().id, ColorAdjustment()}}));
    EXPECT_EQ(status(), "작업 모드 저장됨: Editing (2개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함");
}

TEST_F(ScenesAndPresetsTest, FailedScreenWritesAreNamedAndAWorkModeThatReachedNoScreenIsRefused) {
    start({builtInDisplay(), presetDesk(), presetSide()});
    // One refusal among three targets gives the partial result: two displays keep the new colour
    // and one is named.
    gammaController->refusing[presetDesk().id] = 1004;
    const std::vector<SceneTarget> targets{
        {builtInDisplay(), presetWarm()}, {presetDesk(), presetCool()}, {presetSide(), presetWarm()}};
    store->presetsAndScenes().applySceneAdjustments(targets, fallbackScene(), 0);
    EXPECT_EQ(status(), "일부 작업 모드 색상 적용 실패: Desk");
    // The display that did not take the colour keeps its saved value.
    EXPECT_EQ(stored(presetDesk()), std::nullopt);
    EXPECT_EQ(stored(presetSide()), presetWarm());
    // Only displays that took the colour are offered for undo, in target order, so Desk is left
    // out.
    EXPECT_EQ(promptDisplayIDs(), (std::vector<DisplayID>{builtInDisplay().id, presetSide().id}));
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journal()[0].detail, "일부 작업 모드 색상 적용 실패: Desk");

    // When every write fails no saved value changes; nothing new is offered to undo, and the
    // refusal is journalled with every display that failed named on the status line.
    const auto journalBefore = journal();
    const auto storedBefore = preferencesStore->stored.displayAdjustments;
    gammaController->refusing[builtInDisplay().id] = 1004;
    gammaController->refusing[presetSide().id] = 1004;
    // The built-in display and Side got the warm value in the first round and are now asked for
    // the cool one, so a save that slipped through would change the stored map.
    const std::vector<SceneTarget> others{
        {builtInDisplay(), presetCool()}, {presetDesk(), presetCool()}, {presetSide(), presetCool()}};
    store->presetsAndScenes().applySceneAdjustments(others, fallbackScene(), 0);
    const std::string refused = DisplayControlError::displayService(1004).description();
    // Failures are joined with a semicolon in target order, each as label and error. The built-in
    // display's label is asked from the store instead of being written out here.
    EXPECT_EQ(status(), "화면에 색을 적용하지 못해 저장하지 않았습니다: " + store->displayLabel(builtInDisplay()) +
                            ": " + refused + "; Desk: " + refused + "; Side: " + refused);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments, storedBefore);
    ASSERT_EQ(journal().size(), journalBefore.size() + 1);
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    // This is still the prompt of the partial round; the refused round neither replaces nor clears
    // it.
    EXPECT_EQ(promptDisplayIDs(), (std::vector<DisplayID>{builtInDisplay().id, presetSide().id}));
}

TEST_F(ScenesAndPresetsTest, AutomaticTargetsLeaveLookAlikesAloneAndThePartialResultSaysSo) {
    start({builtInDisplay(), presetTwinA(), presetTwinB()});
    const auto resolution = store->presetsAndScenes().automaticSceneTargets(
        fallbackScene(), {builtInDisplay(), presetTwinA(), presetTwinB()});
    EXPECT_EQ(resolution.targets, (std::vector<SceneTarget>{{builtInDisplay(), presetWarm()}}));
    // Both twins are counted, not one pair, and neither appears among the targets.
    EXPECT_EQ(resolution.skippedAmbiguousCount, 2);

    // Passing the skipped count on is what adds the note to the status line and makes the entry
    // partial, although no screen write failed.
    store->presetsAndScenes().applySceneAdjustments(resolution.targets, fallbackScene(),
                                                    resolution.skippedAmbiguousCount);
    EXPECT_EQ(sceneWrites(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{builtInDisplay().id, presetWarm()}}));
    EXPECT_EQ(status(), "작업 모드 적용됨: Reading (1개 디스플레이) · 구분 불확실 2개 건너뜀");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);

    // A saved scene that knows neither twin nor the built-in display reaches nothing and counts nothing.
    EXPECT_EQ(store->presetsAndScenes().automaticSceneTargets(deskAndSideScene(),
                                                              {builtInDisplay(), presetTwinA(), presetTwinB()}),
              AutomaticSceneTargetResolution{});
    EXPECT_EQ(store->presetsAndScenes().skippedAmbiguousSceneMessage(2, fallbackScene(), ""),
              "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다");
}

TEST_F(ScenesAndPresetsTest, ResultsReadInEnglishInTheEnglishInterface) {
    start({presetDesk()}, false);
    // Changed in the running state after start(), so the texts must be chosen when the result is
    // reported.
    editableState(*store).language = Language::english;
    store->presetsAndScenes().applyScene(fallbackScene(), presetDesk().id);
    EXPECT_EQ(status(), "Work mode saved: Reading (1 display) · Applying adjusted color off: saved only");
    // An empty scene has neither an entry nor a fallback, so it takes the blocked path, this time
    // with the English text.
    store->presetsAndScenes().applyScene(DisplayScene{}, presetDesk().id);
    EXPECT_EQ(status(), "There are no work-mode color values to apply to this display");
}

} // namespace
} // namespace ulvo::test
