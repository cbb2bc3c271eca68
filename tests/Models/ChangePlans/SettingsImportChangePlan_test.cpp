/*
 * Builds import previews from small made-up preferences and compares them with exact ids, titles
 * and Korean texts, so a changed wording or line order in the plan builder has to be changed here
 * too. Preferences become a draft, and the draft goes to the builder together with display
 * mappings, a flag for moving the selection and what is known of the local hot keys. The plan
 * tests cover the global-only mode and the full mode with its linked and skipped displays. The
 * later tests call the builder's summary functions directly, without making a plan.
 */
#include "Models/ChangePlans/SettingsImportChangePlan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/SettingsImport/SettingsImportFixtures.h"

namespace ulvo {
namespace {

namespace Builder = ChangePlanBuilder;
using Mapping = SettingsImportDisplayMapping;
using Mode = SettingsImportMode;
using test::warmAdjustment;

// All three share vendor 10 and model 20, so their label is the same, "저장된 디스플레이 10/20". Only the
// identity or the entry id tells them apart in the checks below.
const std::string serialA = "vendor-10-model-20-serial-1-external";
const std::string serialB = "vendor-10-model-20-serial-2-external";
const std::string serialC = "vendor-10-model-20-serial-3-external";

// A file with three displays: colour and calibration on A, colour on B, input sources on C.
SettingsImportDraft threeDisplayDraft() {
    Preferences preferences;
    preferences.displayAdjustments = {{serialA, warmAdjustment(0.1)}, {serialB, warmAdjustment(0.2)}};
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{serialA, 0.1}};
    preferences.customDDCInputSourcesByDisplayIdentity = {{serialC, {{"dock", "Dock", 40}}}};
    // The file's selection is B, so only a mapping whose source is B can move the selection.
    preferences.lastSelectedDisplayIdentity = serialB;
    return SettingsImportDraft::fromPreferences(preferences);
}

// Nothing is known about the local hot keys here, so the texts use the neutral wording that local
// state is kept.
const LocalHotKeyImportState noLocalState{};

// Keeps the order of the entries, so comparing the result checks their order as well as their
// presence.
std::vector<std::string> idsOf(const DisplayChangePlan& plan) {
    std::vector<std::string> ids;
    for (const auto& entry : plan.entries) {
        ids.push_back(entry.id);
    }
    return ids;
}

TEST(SettingsImportChangePlan, GlobalOnlyPlanHasThreeLinesWhateverTheMappingSays) {
    const auto draft = threeDisplayDraft();
    // Both mappings are usable and the selection B is among them. In full mode they would link
    // displays, so unchanged lines prove that the global-only mode ignores them, with the
    // selection flag off and on.
    const std::vector<Mapping> mappings{{serialA, serialA, {}, {}}, {serialB, serialB, {}, {}}};

    for (const bool switchSelection : {false, true}) {
        const auto plan = Builder::settingsImportPlan(draft, Mode::globalOnly, mappings, switchSelection, noLocalState);
        EXPECT_EQ(plan.id, "settings-import");
        EXPECT_EQ(plan.title, "가져오기 전 미리보기");
        EXPECT_EQ(plan.summary, "공통 설정만 가져오고 현재 컴퓨터의 화면별 저장값과 선택 디스플레이는 유지합니다.");
        EXPECT_EQ(idsOf(plan),
                  (std::vector<std::string>{"settings-common", "global-only-display-state", "global-only-selection"}));
        EXPECT_EQ(plan.entries[0].title, "공통 설정만 가져오기");
        // The numbers count values by kind, not displays: colour on A and B gives 2, calibration
        // on A gives 1 and the input source on C gives 1.
        EXPECT_EQ(plan.entries[1].afterValue,
                  "가져온 색상값 2개 · 밝기 보정 1개 · 사용자 지정 입력 소스 1개는 적용하지 않음");
        EXPECT_EQ(plan.entries[2].afterValue, "변경 없음");
    }
}

TEST(SettingsImportChangePlan, FullPlanLinksMappedDisplaysAndSkipsTheRest) {
    const auto draft = threeDisplayDraft();
    // A and B swap places, so a builder that confused source and target would show the wrong
    // identity. C has no target, which gives 2 linked and 1 skipped.
    const std::vector<Mapping> mappings{
        {serialA, serialB, {}, {}}, {serialB, serialA, {}, {}}, {serialC, std::nullopt, {}, {}}};

    const auto plan = Builder::settingsImportPlan(draft, Mode::fullWithDisplayMapping, mappings, false, noLocalState);

    // The display lines stand between the fixed ones, and their ids use the identity from the
    // file, not the target. The entry for A is therefore "display-" plus serialA although it is
    // linked to B.
    EXPECT_EQ(idsOf(plan), (std::vector<std::string>{"settings-common", "display-mapping-summary", "display-" + serialA,
                                                     "display-" + serialB, "display-" + serialC, "selected-display"}));
    EXPECT_EQ(plan.summary, "공통 설정을 가져오고 화면별 저장값 2개를 연결합니다. 1개는 건너뜁니다.");
    EXPECT_EQ(plan.entries[0].title, "공통 설정 가져오기");
    EXPECT_EQ(plan.entries[1].afterValue, "2개 연결 · 1개 건너뜀");

    const auto& linked = plan.entries[2];
    EXPECT_EQ(linked.title, "가져온 화면별 설정 연결");
    EXPECT_EQ(linked.targetLabel, "저장된 디스플레이 10/20");
    // The label checked above would read the same for A, so this identity is the only proof that
    // the line points at B.
    EXPECT_EQ(linked.targetIdentityRawValue, serialB);
    // The value before the import is the file's side: A's label followed by the kinds stored for
    // it, colour and calibration.
    EXPECT_EQ(linked.beforeValue, "저장된 디스플레이 10/20 · 색상값 + 밝기 보정");
    EXPECT_EQ(linked.afterValue, "저장된 디스플레이 10/20");

    const auto& skipped = plan.entries[4];
    // C holds a single kind of value, so the title names that kind. A holds two kinds and gets the
    // general wording for display settings instead.
    EXPECT_EQ(skipped.title, "가져온 사용자 지정 입력 소스 건너뛰기");
    EXPECT_EQ(skipped.targetLabel, "건너뛰기");
    EXPECT_EQ(skipped.targetIdentityRawValue, std::nullopt);
    EXPECT_EQ(skipped.afterValue, "현재 컴퓨터에 저장하지 않음");

    // These three properties hold for each entry of the plan, fixed or per display. The id is
    // printed on failure because the loop hides which entry broke.
    for (const auto& entry : plan.entries) {
        EXPECT_EQ(entry.controlPath, ChangePlanControlPath::settings) << entry.id;
        EXPECT_EQ(entry.risk, ChangePlanRisk::safe) << entry.id;
        EXPECT_EQ(entry.sideEffectPolicy, ChangePlanSideEffectPolicy::requiresConfirmation) << entry.id;
    }
}

TEST(SettingsImportChangePlan, EmptyTargetIsNoTargetInCountsAndLines) {
    const auto draft = threeDisplayDraft();
    // A has a target that is present but empty, B maps to itself and C has no mapping. Only B
    // counts as linked, which gives 1 linked and 2 skipped.
    const std::vector<Mapping> mappings{{serialA, "", {}, {}}, {serialB, serialB, {}, {}}};

    const auto plan = Builder::settingsImportPlan(draft, Mode::fullWithDisplayMapping, mappings, false, noLocalState);

    EXPECT_EQ(plan.entries[1].afterValue, "1개 연결 · 2개 건너뜀");
    EXPECT_EQ(plan.summary, "공통 설정을 가져오고 화면별 저장값 1개를 연결합니다. 2개는 건너뜁니다.");
    // The import stores nothing for an empty target, so the line says it is skipped.
    const auto& emptyTarget = plan.entries[2];
    EXPECT_EQ(emptyTarget.title, "가져온 화면별 설정 건너뛰기");
    EXPECT_EQ(emptyTarget.targetLabel, "건너뛰기");
    EXPECT_EQ(emptyTarget.targetIdentityRawValue, std::nullopt);
    EXPECT_EQ(emptyTarget.afterValue, "현재 컴퓨터에 저장하지 않음");
    // No mapping names C at all: skipped.
    EXPECT_EQ(plan.entries[4].title, "가져온 사용자 지정 입력 소스 건너뛰기");
}

TEST(SettingsImportChangePlan, FileWithoutDisplayValuesHasOnlyTheFixedLines) {
    const auto draft = SettingsImportDraft::fromPreferences(Preferences{});

    // The selection flag is on, yet with no mapping there is nowhere to move to. The selection
    // line is still part of the plan.
    const auto plan = Builder::settingsImportPlan(draft, Mode::fullWithDisplayMapping, {}, true, noLocalState);

    EXPECT_EQ(idsOf(plan),
              (std::vector<std::string>{"settings-common", "display-mapping-summary", "selected-display"}));
    EXPECT_EQ(plan.entries[1].afterValue, "0개 연결 · 0개 건너뜀");
    // With nothing to count, the list of numbers drops out entirely and only the closing statement
    // remains, rather than a row of zeros.
    EXPECT_EQ(Builder::globalOnlyDisplayStateSummary(draft), "가져온 화면별 저장값은 적용하지 않음");
}

TEST(SettingsImportChangePlan, SelectionMovesOnlyWhenAskedAndMapped) {
    const auto draft = threeDisplayDraft();
    // The file selects B. Mapping B to C with the flag on moves the selection to C; turning the
    // flag off, mapping only A, or giving B an empty target each leaves it alone.
    const struct {
        const char* name;
        std::vector<Mapping> mappings;
        bool switchSelection;
        std::optional<std::string> moved;
    } cases[] = {
        {"Mapped", {{serialB, serialC, {}, {}}}, true, serialC},
        {"SwitchOff", {{serialB, serialC, {}, {}}}, false, std::nullopt},
        {"SelectionUnmapped", {{serialA, serialC, {}, {}}}, true, std::nullopt},
        {"EmptyTarget", {{serialB, "", {}, {}}}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The decision and the line shown for it are checked with the same input, so the text
        // cannot announce a move that the decision does not make.
        EXPECT_EQ(Builder::selectedMappedTarget(draft, c.mappings, c.switchSelection), c.moved) << c.name;
        const auto entry = Builder::selectionEntry(draft, c.mappings, c.switchSelection);
        EXPECT_EQ(entry.id, "selected-display");
        if (c.moved) {
            EXPECT_EQ(entry.title, "선택 디스플레이 이동") << c.name;
            EXPECT_EQ(entry.afterValue, "저장된 디스플레이 10/20") << c.name;
            EXPECT_EQ(entry.targetIdentityRawValue, c.moved) << c.name;
        } else {
            EXPECT_EQ(entry.title, "선택 디스플레이 유지") << c.name;
            EXPECT_EQ(entry.targetLabel, "현재 선택 유지") << c.name;
            EXPECT_EQ(entry.afterValue, "변경 없음") << c.name;
        }
    }
}

TEST(SettingsImportChangePlan, CommonSummaryOfADefaultFileNamesEveryFixedPart) {
    const auto draft = SettingsImportDraft::fromPreferences(Preferences{});
    // The number of scene bindings and the recovery key label come from the draft, so this test
    // does not depend on which defaults the preferences ship with. The brightness part does: it
    // expects 2 of 2.
    const auto scenes = std::to_string(draft.preferences.sceneHotKeyBindings.size());
    const auto emergency = draft.preferences.emergencyRecoveryHotKeyCombination.displayLabel();

    // The whole text is compared, including the order of the parts and the separators. Bindings
    // count as used even while the file has the feature switched off, as in "꺼짐 · 2/2개 사용".
    EXPECT_EQ(Builder::importedSettingsSummary(draft, noLocalState),
              "프리셋 0개 · 작업 모드 0개 · 모니터 묶음 0개 · 해상도 프리셋 0개 · 작업 모드 단축키 파일 값 꺼짐 · " +
                  scenes + "/" + scenes +
                  "개 사용 · 로컬 켜짐 상태 유지 · 밝기 단축키 파일 값 꺼짐 · 2/2개 사용 · 로컬 켜짐 상태 유지 · "
                  "비상 복구 단축키 파일 값 켜짐 " +
                  emergency +
                  " · 로컬 비상 단축키 유지 · 자동 적용 켜짐 · URL 프리셋 자동화 파일 값 꺼짐 · 로컬 설정 유지 · "
                  "조정한 색감 적용 켜짐 · 밝기 동기화 꺼짐 · 내장 화면 기준 자동 밝기 파일 값 꺼짐 · 가져오지 않음 · "
                  "로컬 설정 유지 · DDC 실패 시 소프트웨어 디밍 파일 값 꺼짐 · 가져오지 않음 · 로컬 설정 유지");
}

TEST(SettingsImportChangePlan, CommonSummaryNamesOptionalPartsOnlyWhenTheFileHasThem) {
    Preferences preferences;
    preferences.urlPresetAutomationEnabled = true;
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"a", 0.1}, {"b", 0.2}};
    preferences.customDDCInputSourcesByDisplayIdentity = {{"a", {{"x", "X", 40}}}};
    preferences.advancedColorAdjustmentsByDisplayIdentity = {{"a", AdvancedColorAdjustment{1.5, 0, 0, 0}}};
    preferences.protectedDisplayLayout = ProtectedDisplayLayout{};
    // Both schedules are on in the file, and the text must report that count as well as say that
    // they arrive switched off.
    preferences.profileSchedules = {{"s1", "아침", "work", ProfileSchedule::Wake{}, true},
                                    {"s2", "밤", "night", ProfileSchedule::Wake{}, true}};
    preferences.sdrHDRColorProfileAssignments = {SDRHDRColorProfileAssignment{"a", {}, {}, true}};
    const auto text = Builder::importedSettingsSummary(SettingsImportDraft::fromPreferences(preferences), noLocalState);

    // Searches for single parts instead of comparing the whole text, so a failure names the part
    // that is absent.
    for (const char* part :
         {"URL 프리셋 자동화 파일 값 켜짐 · 가져오지 않음", "밝기 맞춤 보정 2개", "사용자 지정 입력 소스 1개",
          "고급 화면별 색상값 1개 · 가져오지 않음 · 이 컴퓨터 설정 유지",
          "보호된 화면 배치 · 가져오지 않음 · 이 컴퓨터 설정 유지",
          "프로필 일정 2개 · 파일에서 켜짐 2개 · 모두 꺼진 상태로 가져옴",
          "SDR/HDR 자동 전환 1개 · 가져오지 않음 · 이 컴퓨터 설정 유지"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // The same headings must be absent for a default file, so an empty collection may not appear
    // as a count of 0. URL automation is not in this list because its part is printed for a
    // default file too.
    for (const char* part :
         {"밝기 맞춤 보정", "사용자 지정 입력 소스", "고급 화면별", "보호된 화면 배치", "프로필 일정", "SDR/HDR"}) {
        const auto plain =
            Builder::importedSettingsSummary(SettingsImportDraft::fromPreferences(Preferences{}), noLocalState);
        EXPECT_EQ(plain.find(part), std::string::npos) << part;
    }
}

TEST(SettingsImportChangePlan, HotKeyTextsShowTheFileAndWhatStaysLocal) {
    Preferences preferences;
    preferences.sceneHotKeysEnabled = true;
    preferences.brightnessHotKeysEnabled = true;
    // The opposite of the default, which is on, so the text has to come from the file's value.
    preferences.emergencyRecoveryHotKeyEnabled = false;
    const auto summary = SettingsImportSummary::of(preferences);
    const auto scenes = std::to_string(summary.sceneHotKeyBindingCount);
    const auto fileEmergency = summary.emergencyRecoveryHotKeyLabel;

    LocalHotKeyImportState on;
    on.sceneHotKeysEnabled = true;
    on.brightnessHotKeysEnabled = true;
    on.brightnessHotKeyScopeLabel = "모든 디스플레이";
    on.emergencyRecoveryHotKeyEnabled = true;
    on.emergencyRecoveryHotKeyLabel = "Ctrl+Alt+R";
    // Copied after the labels are set and then stripped of them, so the two states differ in
    // nothing but the labels.
    LocalHotKeyImportState onWithoutLabels = on;
    onWithoutLabels.brightnessHotKeyScopeLabel.reset();
    onWithoutLabels.emergencyRecoveryHotKeyLabel.reset();
    LocalHotKeyImportState off;
    off.sceneHotKeysEnabled = false;
    off.brightnessHotKeysEnabled = false;
    off.emergencyRecoveryHotKeyEnabled = false;

    // The count is the number of usable bindings. Without one the total is used, so brightness
    // reads 2/2, while a count of 1 gives 1/2. The same count goes to the scene and brightness
    // texts; the recovery text takes none.
    const struct {
        const char* name;
        LocalHotKeyImportState local;
        std::optional<std::int64_t> count;
        std::string scene;
        std::string brightness;
        std::string emergency;
    } cases[] = {
        {"Absent",
         {},
         std::nullopt,
         "작업 모드 단축키 파일 값 켜짐 · " + scenes + "/" + scenes + "개 사용 · 로컬 켜짐 상태 유지",
         "밝기 단축키 파일 값 켜짐 · 2/2개 사용 · 로컬 켜짐 상태 유지",
         "비상 복구 단축키 파일 값 꺼짐 " + fileEmergency + " · 로컬 비상 단축키 유지"},
        {"On", on, 1,
         "작업 모드 단축키 파일 값 켜짐 · 1/" + scenes + "개 사용 · 로컬 켜짐 유지 · 가져온 안전한 바인딩은 활성 가능",
         "밝기 단축키 파일 값 켜짐 · 1/2개 사용 · 로컬 켜짐 유지 · 모든 디스플레이",
         "비상 복구 단축키 파일 값 꺼짐 " + fileEmergency + " · 로컬 Ctrl+Alt+R 유지 · 충돌 예약"},
        {"OnWithoutLabels", onWithoutLabels, std::nullopt,
         "작업 모드 단축키 파일 값 켜짐 · " + scenes + "/" + scenes +
             "개 사용 · 로컬 켜짐 유지 · 가져온 안전한 바인딩은 활성 가능",
         "밝기 단축키 파일 값 켜짐 · 2/2개 사용 · 로컬 켜짐 유지",
         "비상 복구 단축키 파일 값 꺼짐 " + fileEmergency + " · 로컬 켜짐 유지 · 충돌 예약"},
        {"Off", off, std::nullopt,
         "작업 모드 단축키 파일 값 켜짐 · " + scenes + "/" + scenes + "개 사용 · 로컬 꺼짐 유지 · 파일이 켤 수 없음",
         "밝기 단축키 파일 값 켜짐 · 2/2개 사용 · 로컬 꺼짐 유지 · 파일이 켤 수 없음",
         "비상 복구 단축키 파일 값 꺼짐 " + fileEmergency + " · 로컬 꺼짐 유지"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Builder::sceneHotKeyImportSummary(summary, c.local, c.count), c.scene) << c.name;
        EXPECT_EQ(Builder::brightnessHotKeyImportSummary(summary, c.local, c.count), c.brightness) << c.name;
        EXPECT_EQ(Builder::emergencyHotKeyImportSummary(summary, c.local), c.emergency) << c.name;
    }
}

TEST(SettingsImportChangePlan, BindingOnThisMachinesRecoveryKeysIsNotCountedAsUsable) {
    Preferences preferences;
    const HotKeyCombination localRecovery{15, "R", {HotKeyModifier::control, HotKeyModifier::option}};
    // An assertion that ends the test, because the next line would index into an empty list.
    ASSERT_FALSE(preferences.sceneHotKeyBindings.empty());
    preferences.sceneHotKeyBindings[0].combination = localRecovery;
    const auto draft = SettingsImportDraft::fromPreferences(preferences);
    const auto enabledScenes = static_cast<std::int64_t>(preferences.sceneHotKeyBindings.size());

    LocalHotKeyImportState local;
    // While the local recovery combination is unset, no binding is held back, so all the scene
    // bindings and both brightness bindings count.
    EXPECT_EQ(Builder::effectiveImportedHotKeyCounts(draft, local), std::make_pair(enabledScenes, std::int64_t{2}));
    local.emergencyRecoveryHotKeyCombination = localRecovery;
    // Now the first scene binding collides with the local recovery keys and drops out. The
    // brightness count stays at 2 because neither of its bindings uses that combination.
    EXPECT_EQ(Builder::effectiveImportedHotKeyCounts(draft, local), std::make_pair(enabledScenes - 1, std::int64_t{2}));

    const auto text = Builder::importedSettingsSummary(draft, local);
    // Only the used number goes down and the total stays, so N bindings read as N-1 out of N. This
    // also shows that the full summary uses the reduced count.
    const auto expected = "작업 모드 단축키 파일 값 꺼짐 · " + std::to_string(enabledScenes - 1) + "/" +
                          std::to_string(enabledScenes) + "개 사용";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

} // namespace
} // namespace ulvo
