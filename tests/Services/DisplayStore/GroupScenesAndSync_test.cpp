/*
 * Checks what happens when a scene is applied to a display group and when one screen's colour
 * values are copied to the rest of its group. Each test starts a store with a chosen set of
 * connected displays, builds a group from display identities and calls the store's desk
 * arrangement. It then compares four results: colours written to screens, saved values, the status
 * line and the newest journal entry. The start must come first, and saved values are seeded
 * between it and the sync, because a sync reads the source and target values held at that moment.
 */
#include <optional>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DisplayStoreFacets.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

// Two monitors of one model without serial numbers look alike; Desk and Side are told apart.
DisplaySnapshot groupTwinA() {
    // Ends at x = 1512 + 2560 = 4072, exactly where its twin begins, so the two sit side by side
    // without overlapping.
    return externalDisplay(2, "Twin", 0, {1512, 0, 2560, 1440});
}
DisplaySnapshot groupTwinB() {
    // Differs from the first twin only in display ID and x position. Neither tells the two apart
    // for a group, so a group made from one twin matches both when both are connected.
    return externalDisplay(3, "Twin", 0, {4072, 0, 2560, 1440});
}
DisplaySnapshot groupDesk() {
    return externalDisplay(4, "Desk", 777, {0, 982, 2560, 1440});
}
DisplaySnapshot groupSide() {
    return externalDisplay(5, "Side", 778, {2560, 982, 2560, 1440});
}
DisplaySnapshot groupAway() {
    // Not passed to any start() here, so it stands for a group member that is remembered but not
    // connected.
    return externalDisplay(6, "Away", 779, {0, 0, 1920, 1080});
}

std::string groupIdentity(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// A group holds identity strings, not display IDs, so it can name a monitor that is not connected,
// and one entry can match several identical monitors. Repeated members are not filtered out. The
// fixed name reappears in the expected status lines, so changing it breaks those comparisons.
DisplayGroup makeGroup(std::vector<DisplaySnapshot> members) {
    DisplayGroup group;
    group.id = "group-1";
    group.name = "책상";
    for (const auto& member : members) group.displayIdentityRawValues.push_back(groupIdentity(member));
    return group;
}

ColorAdjustment groupWarm() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.45;
    adjustment.softwareBrightness = 0.9;
    return adjustment;
}

// The scene has no value for any particular display, only the fallback. It therefore fits every
// member, and a member left unchanged in these tests was left out for another reason, such as not
// being connected or not being distinguishable.
DisplayScene groupFallbackScene() {
    DisplayScene scene;
    scene.id = "work";
    scene.name = "Reading";
    scene.fallbackAdjustment = groupWarm();
    return scene;
}

// Every field differs from neutral and from `groupTargetOwn()`.
ColorAdjustment groupSource() {
    // The values are matched to fields by position, so they depend on the declaration order in
    // ColorAdjustment. A field inserted in the middle would shift the later values.
    return {1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 0.5, 0.6, 0.7, 0.4, OutputFilter::invert};
}

ColorAdjustment groupTargetOwn() {
    return {0.9, 0.8, 0.7, 0.75, 0.85, 0.95, 1.1, 1.2, 1.3, -0.3, OutputFilter::none};
}

using GroupWrites = std::vector<std::pair<DisplayID, ColorAdjustment>>;

class GroupScenesAndSyncTest : public SceneStoreTest {
protected:
    // Checks the newest journal entry, which sits at index 0. The summary is compared with the
    // current status line, so call this before another operation replaces the status. Targets are
    // compared in order as well as by content. A failed ASSERT here leaves only this helper; the
    // calling test carries on.
    void expectJournaled(RecoveryJournalStatus journalStatus, const std::string& title, const std::string& detail,
                         const std::vector<DisplayID>& targets) const {
        ASSERT_FALSE(journal().empty());
        const auto& entry = journal()[0];
        EXPECT_EQ(entry.status, journalStatus);
        EXPECT_EQ(entry.actionTitle, title);
        EXPECT_EQ(entry.summary, status());
        EXPECT_EQ(entry.detail, detail);
        EXPECT_EQ(journalDisplayIDs(entry), targets);
    }
};

// ---- A scene on a group ----

TEST_F(GroupScenesAndSyncTest, SceneOnAGroupLeavesItsLookAlikesAlone) {
    start({builtInDisplay(), groupTwinA(), groupTwinB(), groupDesk()});
    // The group names one twin, but both connected twins match its identity. Three screens are
    // therefore candidates: Desk gets the colour and two are skipped, which gives the "1" and "2"
    // in the status below.
    store->deskArrangement().applyScene(groupFallbackScene(), makeGroup({groupTwinA(), groupDesk()}));
    // Comparing the whole list also proves that there was exactly one write; an extra write to a
    // twin or to the built-in screen would fail here.
    EXPECT_EQ(sceneWrites(), (GroupWrites{{groupDesk().id, groupWarm()}}));
    EXPECT_EQ(stored(groupDesk()), groupWarm());
    EXPECT_FALSE(saved(builtInDisplay()).has_value());
    EXPECT_EQ(status(), "작업 모드 적용됨: Reading (1개 디스플레이) · 구분 불확실 2개 건너뜀");
    ASSERT_FALSE(journal().empty());
    // Leaving out an uncertain screen makes the result partial even though no write failed. The
    // journal targets name only the screen that was changed.
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journal()[0].actionTitle, "작업 모드");
    EXPECT_EQ(journalDisplayIDs(journal()[0]), std::vector<DisplayID>{groupDesk().id});
}

TEST_F(GroupScenesAndSyncTest, SceneOnAGroupOfOnlyLookAlikesIsSkipped) {
    start({groupTwinA(), groupTwinB(), groupDesk()});
    // One member yields two skipped screens, since both twins share its identity. With no
    // distinguishable member left, the outcome is skipped rather than partial, and here the
    // journal lists the screens that were passed over.
    store->deskArrangement().applyScene(groupFallbackScene(), makeGroup({groupTwinA()}));
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_EQ(status(), "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다: 책상");
    expectJournaled(RecoveryJournalStatus::skipped, "그룹 작업 모드",
                    "그룹 안의 구분이 불확실한 화면에는 작업 모드를 자동 적용하지 않았습니다.",
                    {groupTwinA().id, groupTwinB().id});
}

TEST_F(GroupScenesAndSyncTest, SceneOnAGroupWithOneConnectedMember) {
    start({builtInDisplay(), groupDesk()});
    // Two of the three members are not connected. They are neither counted in the status nor
    // treated as skipped, so the result is applied and not partial.
    store->deskArrangement().applyScene(groupFallbackScene(), makeGroup({groupAway(), groupDesk(), groupSide()}));
    EXPECT_EQ(sceneWrites(), (GroupWrites{{groupDesk().id, groupWarm()}}));
    EXPECT_EQ(status(), "작업 모드 적용됨: Reading (1개 디스플레이)");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
}

// The windows reach the groups through the facets: a work-mode card's group menu through the
// presets, the groups section through the desk, which keeps saving and deleting a group with the
// other saved records.
TEST_F(GroupScenesAndSyncTest, TheWindowsFacetsReachTheGroupOperations) {
    start({builtInDisplay(), groupDesk()});
    DisplayStoreFacets facets(*store);
    facets.presets.applyScene(groupFallbackScene(), makeGroup({groupAway(), groupDesk(), groupSide()}));
    EXPECT_EQ(sceneWrites(), (GroupWrites{{groupDesk().id, groupWarm()}}));
    EXPECT_EQ(status(), "작업 모드 적용됨: Reading (1개 디스플레이)");

    // The surrounding spaces are trimmed before the name is stored, as the comparison with the
    // bare name shows.
    facets.desk.saveDisplayGroup(" 책상 ");
    // This is a copy of the list, so groups[0] stays valid after the deletion below empties the
    // store's own list.
    const auto groups = store->state().customDisplayGroups.value();
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0].name, "책상");
    EXPECT_EQ(preferencesStore->stored.customDisplayGroups, groups);
    // A sync needs a second connected member besides the source. Only the built-in screen can be
    // that member here, so this also shows that the saved group took in both connected displays.
    EXPECT_TRUE(facets.desk.canSyncColorAdjustment(groupDesk().id, groups[0]));
    facets.desk.deleteCustomDisplayGroup(groups[0]);
    EXPECT_TRUE(store->state().customDisplayGroups.value().empty());
    EXPECT_TRUE(preferencesStore->stored.customDisplayGroups.empty());
}

TEST_F(GroupScenesAndSyncTest, SceneOnAGroupIsBlockedWhenNothingFitsOrNothingIsConnected) {
    start({groupDesk(), groupSide()});
    DisplayScene awayOnly;
    awayOnly.name = "Away only";
    // The scene's only value belongs to a monitor outside the group, and no fallback is set. Desk
    // and Side are connected but have nothing to receive, so the scene is blocked and both are
    // named as targets.
    awayOnly.softwareAdjustmentsByDisplayIdentity[groupIdentity(groupAway())] = groupWarm();
    store->deskArrangement().applyScene(awayOnly, makeGroup({groupDesk(), groupSide()}));
    EXPECT_EQ(status(), "이 그룹에 적용할 작업 모드 색상값이 없습니다: 책상");
    expectJournaled(RecoveryJournalStatus::blocked, "그룹 작업 모드",
                    "그룹 화면 중 이 작업 모드에 맞는 저장값을 찾지 못했습니다.", {groupDesk().id, groupSide().id});

    // This time the scene would fit, but the group has no connected member. The target list is
    // empty because there is no screen to name.
    store->deskArrangement().applyScene(groupFallbackScene(), makeGroup({groupAway()}));
    EXPECT_EQ(status(), "그룹에 연결된 디스플레이가 없습니다: 책상");
    expectJournaled(RecoveryJournalStatus::blocked, "그룹 작업 모드",
                    "그룹에 현재 연결된 화면이 없어 변경하지 않았습니다.", {});
    // Checked once after both refusals, so neither of them may have written a table or saved a
    // value.
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_TRUE(store->state().colorAdjustments.value().empty());
}

// ---- Colour sync across a group ----

TEST_F(GroupScenesAndSyncTest, MayASyncRun) {
    start({builtInDisplay(), groupTwinA(), groupTwinB(), groupDesk(), groupSide()});
    struct Case {
        const char* name;
        std::optional<DisplayID> source;
        DisplayGroup group;
        bool expected;
    };
    // The source must be given, connected, a member of the group and distinguishable, and another
    // member must be connected. The last case passes although its only other members are
    // look-alikes: this answer does not promise a write, and the sync itself skips that same group
    // in the next test.
    const std::vector<Case> cases{
        {"no display given", std::nullopt, makeGroup({groupDesk(), groupSide()}), false},
        {"unknown display", 42, makeGroup({groupDesk(), groupSide()}), false},
        {"source not a member", builtInDisplay().id, makeGroup({groupDesk(), groupSide()}), false},
        {"look-alike source", groupTwinA().id, makeGroup({groupTwinA(), groupDesk()}), false},
        {"the only connected member", groupDesk().id, makeGroup({groupDesk(), groupAway()}), false},
        {"a member with another connected member", groupDesk().id, makeGroup({groupDesk(), groupSide()}), true},
        {"others that are only look-alikes still allow it", groupDesk().id, makeGroup({groupDesk(), groupTwinA()}),
         true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(store->deskArrangement().canSyncColorAdjustment(testCase.source, testCase.group), testCase.expected)
            << testCase.name;
    }
}

TEST_F(GroupScenesAndSyncTest, EveryRefusedSyncIsReportedJournaledAndChangesNothing) {
    start({builtInDisplay(), groupTwinA(), groupTwinB(), groupDesk(), groupSide()});
    // Both possible group sources hold values, so a refusal below cannot be explained by a source
    // that had nothing to copy.
    seedSavedAdjustment(*store, groupDesk(), groupSource());
    seedSavedAdjustment(*store, groupTwinA(), groupSource());
    // A copy taken before any sync, not a reference into the state; otherwise the later comparison
    // would compare the state with itself.
    const auto savedBefore = store->state().colorAdjustments.value();
    const auto& warmth = ColorAdjustmentSyncSelection::warmthFilter();
    // Copied before its controls are cleared, so the shared warmth selection used by the other
    // cases stays intact.
    ColorAdjustmentSyncSelection nothing = warmth;
    nothing.controls.clear();

    using Status = RecoveryJournalStatus;
    struct Case {
        DisplayID source;
        DisplayGroup group;
        ColorAdjustmentSyncSelection selection;
        std::string status;
        Status journalStatus;
        std::string detail;
        std::vector<DisplayID> targets;
    };
    // The first four cases are blocked because the selection or the source cannot be used. The
    // last two are skipped because the source is fine but no target remains. Targets name the
    // rejected source or the look-alike screens, and stay empty when the selection is empty or the
    // source is unknown.
    const std::vector<Case> cases{
        {groupDesk().id,
         makeGroup({groupDesk(), groupSide()}),
         nothing,
         "동기화할 색감 항목을 선택하세요",
         Status::blocked,
         "선택된 소프트웨어 색감 항목이 없어 변경하지 않았습니다.",
         {}},
        {42,
         makeGroup({groupDesk(), groupSide()}),
         warmth,
         "디스플레이 42를 찾지 못했습니다.",
         Status::blocked,
         "원본 화면을 찾지 못해 그룹 색감 동기화를 실행하지 않았습니다.",
         {}},
        {builtInDisplay().id,
         makeGroup({groupDesk(), groupSide()}),
         warmth,
         "원본 화면이 이 묶음에 없습니다: 책상",
         Status::blocked,
         "명시적으로 선택한 묶음 안에 있는 원본 화면에서만 색감 동기화를 실행합니다.",
         {builtInDisplay().id}},
        {groupTwinA().id,
         makeGroup({groupTwinA(), groupDesk()}),
         warmth,
         "구분이 불확실한 원본 화면에는 색감 동기화를 실행하지 않았습니다: 책상",
         Status::blocked,
         "동일하게 보이는 원본 화면의 색감값은 신뢰할 수 있는 묶음 대상에도 자동 복사하지 않았습니다.",
         {groupTwinA().id}},
        {groupDesk().id,
         makeGroup({groupDesk(), groupAway()}),
         warmth,
         "이 묶음에 동기화할 다른 연결 화면이 없습니다: 책상",
         Status::skipped,
         "원본을 제외한 연결된 묶음 멤버가 없어 색감값을 저장하거나 적용하지 않았습니다.",
         {groupDesk().id}},
        {groupDesk().id,
         makeGroup({groupDesk(), groupTwinA()}),
         warmth,
         "구분이 불확실한 화면 2개는 색감 동기화를 건너뜁니다: 책상",
         Status::skipped,
         "동일하게 보이는 화면에는 선택 색감값을 자동 복사하지 않았습니다.",
         {groupTwinA().id, groupTwinB().id}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        const auto entriesBefore = journal().size();
        store->deskArrangement().syncColorAdjustment(testCase.source, testCase.group, testCase.selection);
        EXPECT_EQ(status(), testCase.status);
        // Each refusal adds exactly one entry until the journal holds 20. From then on the size
        // stays at 20, so the check allows for both situations.
        EXPECT_EQ(journal().size(), std::min<std::size_t>(entriesBefore + 1, 20));
        expectJournaled(testCase.journalStatus, "그룹 색감 동기화", testCase.detail, testCase.targets);
        EXPECT_EQ(store->state().colorAdjustments.value(), savedBefore);
        EXPECT_TRUE(sceneWrites().empty());
        EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    }
}

TEST_F(GroupScenesAndSyncTest, ASelectionCopiesOnlyItsOwnFields) {
    const auto source = groupSource();
    const auto own = groupTargetOwn();
    const ColorAdjustment neutral;
    struct Case {
        // Held by reference, so the selection must outlive the table of cases.
        const ColorAdjustmentSyncSelection& selection;
        // Whether Side has a value of its own before the sync.
        bool targetHasOwnValue;
        ColorAdjustment expected;
    };
    ColorAdjustment warmthOnly = own;
    warmthOnly.warmth = source.warmth;
    warmthOnly.outputFilter = source.outputFilter;
    // Side has no value of its own in this case, so the merge starts from neutral: the four gamma
    // fields come from the source and everything else keeps its default.
    ColorAdjustment gammaFromNeutral = neutral;
    gammaFromNeutral.gamma = source.gamma;
    gammaFromNeutral.redGamma = source.redGamma;
    gammaFromNeutral.greenGamma = source.greenGamma;
    gammaFromNeutral.blueGamma = source.blueGamma;
    ColorAdjustment toneOnly = own;
    toneOnly.softwareBrightness = source.softwareBrightness;
    toneOnly.contrast = source.contrast;
    const std::vector<Case> cases{
        {ColorAdjustmentSyncSelection::warmthFilter(), true, warmthOnly},
        {ColorAdjustmentSyncSelection::gammaCurve(), false, gammaFromNeutral},
        {ColorAdjustmentSyncSelection::brightnessTone(), true, toneOnly},
        {ColorAdjustmentSyncSelection::allSoftware(), true, source},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.selection.id);
        // Clears what the previous round stored. Without this, Side would still hold the warmth
        // result when the gamma case starts, and that case needs a target without any value.
        preferencesStore->stored.displayAdjustments.clear();
        start({groupDesk(), groupSide()});
        seedSavedAdjustment(*store, groupDesk(), source);
        if (testCase.targetHasOwnValue) seedSavedAdjustment(*store, groupSide(), own);
        store->deskArrangement().syncColorAdjustment(groupDesk().id, makeGroup({groupDesk(), groupSide()}),
                                                     testCase.selection);
        EXPECT_EQ(saved(groupSide()), testCase.expected);
        EXPECT_EQ(stored(groupSide()), testCase.expected);
        // The source is neither written nor changed.
        EXPECT_EQ(sceneWrites(), (GroupWrites{{groupSide().id, testCase.expected}}));
        EXPECT_EQ(saved(groupDesk()), source);
        // The status is built from the group name, the selection's name and the number of screens
        // written. The source is not counted, so a group of two gives 1.
        EXPECT_EQ(status(), "색감 동기화됨: 책상 · " + testCase.selection.nameKey + " (1개 화면)");
        ASSERT_FALSE(journal().empty());
        EXPECT_EQ(journal()[0].actionTitle, "그룹 색감 동기화");
        EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
        EXPECT_EQ(journal()[0].detail, status());
        // A sync must leave the target with a colour that can be undone. The check tests the
        // snapshot first, so a missing one fails the test instead of being dereferenced.
        const auto snapshot = store->colorRecovery().recoverySnapshot(groupSide().id);
        EXPECT_TRUE(snapshot && snapshot->canUndo);
    }
}

TEST_F(GroupScenesAndSyncTest, CopiedBrightnessIsKeptWithinTheSafeRange) {
    start({groupDesk(), groupSide()});
    ColorAdjustment dark;
    // Below the lower limit of 0.1 that a copied brightness is held to. The target gets 0.1 while
    // the contrast of 0.9 passes unchanged, and the source keeps its own 0.05 because only the
    // copy is limited.
    dark.softwareBrightness = 0.05;
    dark.contrast = 0.9;
    seedSavedAdjustment(*store, groupDesk(), dark);
    store->deskArrangement().syncColorAdjustment(groupDesk().id, makeGroup({groupDesk(), groupSide()}),
                                                 ColorAdjustmentSyncSelection::brightnessTone());
    ASSERT_TRUE(saved(groupSide()).has_value());
    EXPECT_DOUBLE_EQ(saved(groupSide())->softwareBrightness, 0.1);
    EXPECT_DOUBLE_EQ(saved(groupSide())->contrast, 0.9);
    EXPECT_DOUBLE_EQ(saved(groupDesk())->softwareBrightness, 0.05);
}

TEST_F(GroupScenesAndSyncTest, LookAlikeTargetsAreSkippedAndTheSyncIsPartial) {
    start({groupTwinA(), groupTwinB(), groupDesk(), groupSide()});
    seedSavedAdjustment(*store, groupDesk(), groupSource());
    // Three members match four connected screens: the source, both twins and Side. Only Side is
    // written, the twins give the 2 in the status, and the journal targets leave them out.
    store->deskArrangement().syncColorAdjustment(groupDesk().id, makeGroup({groupDesk(), groupTwinA(), groupSide()}),
                                                 ColorAdjustmentSyncSelection::allSoftware());
    EXPECT_EQ(sceneWrites(), (GroupWrites{{groupSide().id, groupSource()}}));
    EXPECT_FALSE(saved(groupTwinA()).has_value());
    EXPECT_EQ(status(), "색감 동기화됨: 책상 · 모든 소프트웨어 색감 (1개 화면) · 구분 불확실 2개 건너뜀");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journalDisplayIDs(journal()[0]), std::vector<DisplayID>{groupSide().id});
}

TEST_F(GroupScenesAndSyncTest, SyncWithCorrectionOffStoresTheMergedValueAndWritesNeutral) {
    // The second argument starts the store with colour correction switched off. The sync then
    // still saves the merged value for later use, but the screen is given the neutral adjustment
    // instead of that colour.
    start({groupDesk(), groupSide()}, false);
    seedSavedAdjustment(*store, groupDesk(), groupSource());
    store->deskArrangement().syncColorAdjustment(groupDesk().id, makeGroup({groupDesk(), groupSide()}),
                                                 ColorAdjustmentSyncSelection::allSoftware());
    EXPECT_EQ(stored(groupSide()), groupSource());
    EXPECT_EQ(sceneWrites(), (GroupWrites{{groupSide().id, ColorAdjustment()}}));
    EXPECT_EQ(status(),
              "색감 동기화 저장됨: 책상 · 모든 소프트웨어 색감 (1개 화면) · 조정한 색감 적용 꺼짐: 저장만 함");
}

// A member whose tables failed keeps its saved value: a colour no screen took is never kept.
TEST_F(GroupScenesAndSyncTest, FailedSyncWritesAreNamedAndASyncThatReachedNoScreenIsBlocked) {
    start({builtInDisplay(), groupDesk(), groupSide()});
    seedSavedAdjustment(*store, groupDesk(), groupSource());
    const auto group = makeGroup({groupDesk(), groupSide(), builtInDisplay()});
    // Makes the controller refuse tables for Side with this code. The entry is not removed, so
    // Side refuses in the second sync too.
    gammaController->refusing[groupSide().id] = 1004;
    store->deskArrangement().syncColorAdjustment(groupDesk().id, group, ColorAdjustmentSyncSelection::allSoftware());
    EXPECT_EQ(status(), "일부 색감 동기화 실패: Side");
    EXPECT_EQ(stored(groupSide()), std::nullopt);
    EXPECT_EQ(stored(builtInDisplay()), groupSource());
    ASSERT_FALSE(journal().empty());
    // One of the two targets took its table, so the result is partial. The status names the screen
    // that failed, while the journal targets name the one that changed.
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journalDisplayIDs(journal()[0]), std::vector<DisplayID>{builtInDisplay().id});

    // After the first sync the built-in screen already holds the source's values. A different
    // value is seeded so that the check after the second sync can tell "kept" from "overwritten
    // with the same colour".
    ColorAdjustment builtInBefore;
    builtInBefore.contrast = 0.8;
    seedSavedAdjustment(*store, builtInDisplay(), builtInBefore);
    gammaController->refusing[builtInDisplay().id] = 1004;
    store->deskArrangement().syncColorAdjustment(groupDesk().id, group, ColorAdjustmentSyncSelection::allSoftware());
    const std::string refused = "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1004)";
    // When no target accepts its table, the status lists every failure with its reason. Side comes
    // before the built-in screen, as in the group, although the built-in screen came first in
    // start().
    EXPECT_EQ(status(), "화면에 색을 적용하지 못해 저장하지 않았습니다: Side: " + refused + "; " +
                            store->displayLabel(builtInDisplay()) + ": " + refused);
    EXPECT_EQ(stored(groupSide()), std::nullopt);
    EXPECT_EQ(stored(builtInDisplay()), builtInBefore);
    expectJournaled(RecoveryJournalStatus::blocked, "그룹 색감 동기화",
                    "화면이 색상표를 받지 않아 저장된 색상값을 바꾸지 않았습니다. 화면은 이전 색 그대로입니다.",
                    {groupSide().id, builtInDisplay().id});
}

// A colour match that cannot be saved changes no member: no table, no saved value; the status
// says why and the journal keeps the refusal.
TEST_F(GroupScenesAndSyncTest, ASyncThatCouldNotBeSavedChangesNothing) {
    start({groupDesk(), groupSide()});
    seedSavedAdjustment(*store, groupDesk(), groupSource());
    // Set after seeding, so that the sync is the change that meets the refusal.
    preferencesStore->refuseMutations = true;
    store->deskArrangement().syncColorAdjustment(groupDesk().id, makeGroup({groupDesk(), groupSide()}),
                                                 ColorAdjustmentSyncSelection::allSoftware());
    EXPECT_FALSE(saved(groupSide()).has_value());
    // Together with the failed-table test this fixes both directions: a colour that cannot be
    // saved is not shown, and a colour that no screen took is not saved.
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_EQ(status(), "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.");
    expectJournaled(RecoveryJournalStatus::blocked, "그룹 색감 동기화",
                    "설정을 저장할 수 없어 어떤 화면의 색도 바꾸지 않았습니다. 잠금을 가진 프로그램이 끝난 뒤 다시 "
                    "시도하세요.",
                    {groupSide().id});
}

TEST_F(GroupScenesAndSyncTest, GroupTextsReadInEnglishInTheEnglishInterface) {
    start({builtInDisplay(), groupDesk(), groupSide()});
    // Switched after the start and before the first operation, because the status text is compared
    // in the language in force when each operation runs.
    editableState(*store).language = Language::english;
    auto group = makeGroup({groupDesk(), groupSide()});
    group.name = "Studio";
    store->deskArrangement().syncColorAdjustment(builtInDisplay().id, group,
                                                 ColorAdjustmentSyncSelection::allSoftware());
    EXPECT_EQ(status(), "The source screen is not in this group: Studio");
    auto away = makeGroup({groupAway()});
    away.name = "Studio";
    store->deskArrangement().applyScene(groupFallbackScene(), away);
    EXPECT_EQ(status(), "No display of this group is connected: Studio");
    // Desk has no saved value in this test, yet the sync runs and counts one screen: a source
    // without a saved value is not a reason to refuse.
    store->deskArrangement().syncColorAdjustment(groupDesk().id, group, ColorAdjustmentSyncSelection::brightnessTone());
    EXPECT_EQ(status(), "Color sync applied: Studio · Brightness & contrast (1 screen)");
}

} // namespace
} // namespace ulvo::test
