/*
 * Checks ChangePlanBuilder's two views of a saved setup preset: the plan a user previews and the
 * list of mode switches that can be executed. The helpers build presets and connected displays in
 * memory, and a target finds its display by identity string. The tests give the same preset and
 * displays to both functions, so a plan line asking for confirmation has to agree with a real
 * switch. Parameterised suites cover mode, arrangement and recorded hardware lines, while the
 * plain tests cover summaries, line order, names and English text.
 */
#include "Models/ChangePlans/DeskSetupChangePlan.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayFixtures.h"
#include "Models/Language.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo {
namespace {

using Policy = ChangePlanSideEffectPolicy;
using Path = ChangePlanControlPath;
using Risk = ChangePlanRisk;

// The modes differ in resolution, and modeC also in refresh rate, so two of them cannot pass for
// the same mode. In the parameterised mode cases modeA is the current mode when one is known,
// modeB is on offer, and modeC is missing from the offered lists.
const DisplayModeSnapshot modeA = DisplayModeSnapshot::make(7, 2560, 1440, 2560, 1440, 60, false);
const DisplayModeSnapshot modeB = DisplayModeSnapshot::make(8, 1920, 1080, 1920, 1080, 60, false);
const DisplayModeSnapshot modeC = DisplayModeSnapshot::make(9, 3840, 2160, 3840, 2160, 30, false);

// Copies a live mode into the form a preset stores. The cases compare a saved mode's text with the
// live mode's label(), so both forms must produce the same label for the same values.
DisplaySetupPresetMode savedMode(const DisplayModeSnapshot& mode) {
    return {mode.id, mode.modeNumber, mode.width, mode.height, mode.pixelWidth, mode.pixelHeight, mode.refreshRate};
}

// The serial decides whether two of these displays share an identity: monitor(2, 11, ...) and
// monitor(3, 11, ...) are treated as duplicates although their ids and names differ. The default
// bounds equal those of targetFor, so the arrangement matches unless a test passes other bounds.
DisplaySnapshot monitor(DisplayID id, std::uint32_t serial, std::optional<DisplayModeSnapshot> current,
                        std::vector<DisplayModeSnapshot> modes, DisplayRect bounds = {0, 0, 2560, 1440}) {
    auto display = test::externalDisplay(id, "Studio " + std::to_string(id), serial, bounds);
    display.currentMode = std::move(current);
    display.modes = std::move(modes);
    return display;
}

// Asks the production code for the identity, so the tests do not depend on how the string is put
// together.
std::string identityOf(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// The label "Saved Studio" differs on purpose from the "Studio <id>" names of monitor, so an
// expectation can tell whether a line took its name from the preset or from a connected display.
DisplaySetupPresetTarget targetFor(std::string id, std::string identity, std::optional<DisplaySetupPresetMode> mode,
                                   DisplaySetupPresetBounds bounds = {0, 0, 2560, 1440}) {
    DisplaySetupPresetTarget target;
    target.id = std::move(id);
    target.displayIdentityRawValue = std::move(identity);
    target.displayLabel = "Saved Studio";
    target.mode = std::move(mode);
    target.bounds = bounds;
    return target;
}

// The id "desk" ends up in the plan id and in the id of the empty-preset line. The Korean name is
// copied into the plan title, which matters to the English text test below.
DisplaySetupPreset setupWith(std::vector<DisplaySetupPresetTarget> targets) {
    DisplaySetupPreset preset;
    preset.id = "desk";
    preset.name = "책상";
    preset.targets = std::move(targets);
    return preset;
}

// Returns a reference into plan.entries, so the plan must outlive the result and must be a named
// object, not a temporary. A missing entry throws, which googletest reports as a failure of the
// running test, where dereferencing end() would be undefined.
const DisplayChangePlanEntry& entryWithPrefix(const DisplayChangePlan& plan, const std::string& prefix) {
    // Searching backwards from position 0 can match at the start of the id and nowhere else. The
    // first match wins, so a prefix shared by several lines gives the earliest one.
    const auto found = std::find_if(plan.entries.begin(), plan.entries.end(),
                                    [&](const auto& entry) { return entry.id.rfind(prefix, 0) == 0; });
    if (found == plan.entries.end()) {
        throw std::runtime_error("no entry starting with " + prefix);
    }
    return *found;
}

// Sets the id and kind and leaves the other fields at their defaults, for tests that care about
// how lines are counted and ordered, not about the recorded values.
DisplaySceneHardwareAction recordedAction(std::string id, DisplaySceneHardwareAction::Kind kind) {
    DisplaySceneHardwareAction action;
    action.id = std::move(id);
    action.kind = kind;
    return action;
}

// Requires both the display mode path and the confirmation policy. A recorded displayMode hardware
// action has the same path but is preview only, so it is not counted as a switch.
std::size_t appliedCount(const DisplayChangePlan& plan) {
    return static_cast<std::size_t>(std::count_if(plan.entries.begin(), plan.entries.end(), [](const auto& entry) {
        return entry.controlPath == Path::displayMode && entry.sideEffectPolicy == Policy::requiresConfirmation;
    }));
}

TEST(DeskSetupChangePlan, SetupWithoutTargetsIsOnePreviewOnlyLine) {
    const auto preset = setupWith({});
    // A display is connected here, yet it adds no line: lines come from the preset's targets, not
    // from the displays.
    const auto plan = ChangePlanBuilder::setupPresetPlan(preset, {monitor(2, 11, modeA, {modeA})});

    EXPECT_EQ(plan.id, "setup-preset-desk");
    EXPECT_EQ(plan.title, "책상 적용 전 미리보기");
    // The placeholder line counts as a comparison, not as skipped, because no target was passed
    // over.
    EXPECT_EQ(plan.summary, "바뀔 해상도/주사율 0개 · 비교만 1개 · 건너뜀 0개");
    ASSERT_EQ(plan.entries.size(), 1U);
    const auto& entry = plan.entries.front();
    EXPECT_EQ(entry.id, "setup-empty-desk");
    EXPECT_EQ(entry.title, "저장된 해상도 프리셋 없음");
    EXPECT_EQ(entry.targetLabel, "책상");
    EXPECT_EQ(entry.targetIdentityRawValue, std::nullopt);
    EXPECT_EQ(entry.beforeValue, "현재 연결 상태");
    EXPECT_EQ(entry.afterValue, "적용할 대상 없음");
    EXPECT_EQ(entry.sideEffectPolicy, Policy::previewOnly);
    EXPECT_TRUE(ChangePlanBuilder::setupPresetExecutableModeChanges(preset, {}).empty());
}

// One saved mode met by one set of displays, with the mode line expected from it. The switch list
// needs no field of its own, since its size follows from policy.
struct ModeCase {
    const char* name;
    std::optional<DisplaySetupPresetMode> saved;
    // The connected displays; the target always names the identity of serial 11.
    std::vector<DisplaySnapshot> displays;
    // The part of the entry id before the target id. It names the outcome, so "setup-mode-apply-"
    // gives "setup-mode-apply-t1" for target t1.
    std::string idPrefix;
    std::string title;
    std::string before;
    std::string after;
    Risk risk;
    Policy policy;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// Computed from a display with no modes but matched against displays that have them, and in one
// test against display id 5. The identity therefore has to be independent of modes and of the
// display id.
const std::string targetIdentity = identityOf(monitor(2, 11, std::nullopt, {}));

// Keeps modeA's size but changes the id, so a match cannot come from the id and has to come from
// the numbers. The rate is the value under test.
DisplaySetupPresetMode sameNumbersWithRate(double rate) {
    auto mode = savedMode(modeA);
    mode.id = "other-id";
    mode.refreshRate = rate;
    return mode;
}

class DeskSetupModeLine : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DeskSetupModeLine, ClassifiesTheSavedModeAndAgreesWithTheSwitchList) {
    const auto& c = GetParam();
    const auto preset = setupWith({targetFor("t1", targetIdentity, c.saved)});
    const auto plan = ChangePlanBuilder::setupPresetPlan(preset, c.displays);
    // Takes the same preset and displays as the plan. With different inputs the agreement checked
    // at the end would mean nothing.
    const auto switches = ChangePlanBuilder::setupPresetExecutableModeChanges(preset, c.displays);

    // The mode line comes first among a target's lines, and there is one target, so front() is the
    // line under test.
    const auto& entry = plan.entries.front();
    EXPECT_EQ(entry.id, c.idPrefix + "t1");
    EXPECT_EQ(entry.title, c.title);
    EXPECT_EQ(entry.beforeValue, c.before);
    EXPECT_EQ(entry.afterValue, c.after);
    EXPECT_EQ(entry.controlPath, Path::displayMode);
    EXPECT_EQ(entry.risk, c.risk);
    EXPECT_EQ(entry.sideEffectPolicy, c.policy);
    // The line keeps the saved identity even when no display, or more than one, matches it.
    EXPECT_EQ(entry.targetIdentityRawValue, targetIdentity);
    // Every line that asks for confirmation is one switch, and no other line is.
    EXPECT_EQ(appliedCount(plan), switches.size());
    // Fixes the number itself. The check above would also hold if both sides wrongly found no
    // switch.
    EXPECT_EQ(switches.size(), c.policy == Policy::requiresConfirmation ? 1U : 0U);
}

// The two rate cases bracket the tolerance around the current 60 Hz. A saved 60.0078125 is
// 0.0078125 away, under a hundredth, and counts as the current mode; 60.015625 is 0.015625 away
// and counts as another one. Both fractions are exact in binary, so rounding cannot move them
// across the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskSetupModeLine,
    ::testing::Values(ModeCase{"NoSavedMode",
                               std::nullopt,
                               {monitor(2, 11, modeA, {modeA, modeB})},
                               "setup-mode-missing-",
                               "해상도/주사율 정보 없음",
                               modeA.label(),
                               "저장된 모드 없음",
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"NoSavedModeNoDisplay",
                               std::nullopt,
                               {},
                               "setup-mode-missing-",
                               "해상도/주사율 정보 없음",
                               "현재 연결 대상 없음",
                               "저장된 모드 없음",
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"NoDisplay",
                               savedMode(modeB),
                               {monitor(3, 99, modeA, {modeA, modeB})},
                               "setup-mode-skipped-",
                               "해상도/주사율 건너뜀",
                               "현재 컴퓨터에서 대상 없음",
                               modeB.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"SharedIdentity",
                               savedMode(modeB),
                               {monitor(2, 11, modeA, {modeA, modeB}), monitor(3, 11, modeA, {modeA, modeB})},
                               "setup-mode-skipped-",
                               "해상도/주사율 건너뜀",
                               "같은 식별자가 여러 개라 건너뜀",
                               modeB.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"SameId",
                               savedMode(modeA),
                               {monitor(2, 11, modeA, {modeA, modeB})},
                               "setup-mode-current-",
                               "해상도/주사율 유지",
                               modeA.label(),
                               modeA.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"SameNumbersRateWithinHundredth",
                               sameNumbersWithRate(60.0078125),
                               {monitor(2, 11, modeA, {modeA})},
                               "setup-mode-current-",
                               "해상도/주사율 유지",
                               modeA.label(),
                               sameNumbersWithRate(60.0078125).label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"RateAHundredthApartIsAnotherMode",
                               sameNumbersWithRate(60.015625),
                               {monitor(2, 11, modeA,
                                        {modeB,
                                         [] {
                                             // An offered mode with modeA's size and exactly the
                                             // saved rate. Its id "7-alt" differs from the saved
                                             // "other-id", so it is found by its numbers. The
                                             // expected before and after texts are both
                                             // modeA.label(), because so small a rate difference
                                             // does not show in the label even though a switch is
                                             // planned.
                                             auto rate = modeA;
                                             rate.id = "7-alt";
                                             rate.refreshRate = 60.015625;
                                             return rate;
                                         }()})},
                               "setup-mode-apply-",
                               "해상도/주사율 변경 예정",
                               modeA.label(),
                               modeA.label(),
                               Risk::screenLossRisk,
                               Policy::requiresConfirmation},
                      ModeCase{"NotOffered",
                               savedMode(modeC),
                               {monitor(2, 11, modeA, {modeA, modeB})},
                               "setup-mode-unavailable-",
                               "해상도/주사율 건너뜀",
                               modeA.label(),
                               "지원 목록에 없음: " + modeC.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"NotOfferedAndCurrentUnknown",
                               savedMode(modeC),
                               {monitor(2, 11, std::nullopt, {modeA, modeB})},
                               "setup-mode-unavailable-",
                               "해상도/주사율 건너뜀",
                               "현재 모드 알 수 없음",
                               "지원 목록에 없음: " + modeC.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      // Without the current mode there is nothing to roll back to: no switch, and the plan
                      // must not promise one.
                      ModeCase{"OfferedButCurrentUnknown",
                               savedMode(modeB),
                               {monitor(2, 11, std::nullopt, {modeA, modeB})},
                               "setup-mode-unknown-current-",
                               "해상도/주사율 건너뜀",
                               "현재 모드 알 수 없음",
                               modeB.label(),
                               Risk::safe,
                               Policy::previewOnly},
                      ModeCase{"DifferentOfferedMode",
                               savedMode(modeB),
                               {monitor(2, 11, modeA, {modeA, modeB})},
                               "setup-mode-apply-",
                               "해상도/주사율 변경 예정",
                               modeA.label(),
                               modeB.label(),
                               Risk::screenLossRisk,
                               Policy::requiresConfirmation}));

// The saved id "stale-id" is not on offer, so the mode must be found by size and rate. That stands
// for mode ids that change between saving a preset and applying it.
TEST(DeskSetupChangePlan, SwitchCarriesTheOfferedModeAndTheModeToRollBackTo) {
    auto offered = modeB;
    offered.id = "8-renumbered";
    auto saved = savedMode(modeB);
    saved.id = "stale-id";
    auto display = monitor(5, 11, modeA, {modeA, offered});
    // Replaces the fixture's "Studio 5" with a platform fallback name, so the switch is also seen
    // to carry the Korean form of it.
    display.name = "Display 5";
    auto preset = setupWith({targetFor("t1", targetIdentity, saved)});

    const auto switches = ChangePlanBuilder::setupPresetExecutableModeChanges(preset, {display});

    ASSERT_EQ(switches.size(), 1U);
    const auto& change = switches.front();
    // Built from target id, display id and offered mode id: "t1", 5 and "8-renumbered". The stale
    // saved id must not appear in it.
    EXPECT_EQ(change.id, "t1-5-8-renumbered");
    EXPECT_EQ(change.targetID, "t1");
    EXPECT_EQ(change.displayID, 5U);
    EXPECT_EQ(change.displayName, "디스플레이 5");
    EXPECT_EQ(change.beforeModeLabel, modeA.label());
    // The switch holds the mode the connected display offers, not one rebuilt from the preset, and
    // the rollback mode is what the display was showing when the switch was worked out.
    EXPECT_EQ(change.mode, offered);
    EXPECT_EQ(change.rollbackMode, modeA);
}

// Two displays share serial 11, so the target cannot be tied to one of them. The builder must not
// pick either, although both offer modeB and the switch would otherwise be possible.
TEST(DeskSetupChangePlan, AmbiguousTargetIsSkippedEverywhereAndCountedSo) {
    auto target = targetFor("t1", targetIdentity, savedMode(modeB));
    target.hardwareActions = {recordedAction("a1", DisplaySceneHardwareAction::Kind::brightness),
                              recordedAction("a2", DisplaySceneHardwareAction::Kind::inputSource)};
    const std::vector<DisplaySnapshot> displays{monitor(2, 11, modeA, {modeA, modeB}),
                                                monitor(3, 11, modeA, {modeA, modeB})};

    const auto plan = ChangePlanBuilder::setupPresetPlan(setupWith({target}), displays);

    // One mode line, one arrangement line and two hardware lines. An ambiguous target still lists
    // everything it saved.
    ASSERT_EQ(plan.entries.size(), 4U);
    EXPECT_EQ(plan.entries[1].id, "setup-arrangement-skipped-t1");
    EXPECT_EQ(plan.entries[1].beforeValue, "같은 식별자가 여러 개라 비교만 가능");
    EXPECT_EQ(plan.entries[2].beforeValue, "대상 모호");
    EXPECT_EQ(plan.entries[3].beforeValue, "대상 모호");
    // The saved label stands in for the display name when no single display matches.
    EXPECT_EQ(plan.entries[0].targetLabel, "Saved Studio");
    // The counts overlap. All four lines are preview only and count as comparisons, and the mode
    // and arrangement lines also count as skipped. Hardware lines never add to the skipped number,
    // so the figures do not sum to the number of entries.
    EXPECT_EQ(plan.summary, "바뀔 해상도/주사율 0개 · 비교만 4개 · 건너뜀 2개");
    EXPECT_TRUE(ChangePlanBuilder::setupPresetExecutableModeChanges(setupWith({target}), displays).empty());
}

TEST(DeskSetupChangePlan, PlanOverSeveralTargetsCountsEachKindOfLine) {
    // No connected display has this identity. Its saved modeB is on offer on the other display,
    // which must not be used in its place.
    auto elsewhere = targetFor("t2", "vendor-1-model-2-serial-3-external", savedMode(modeB));
    // A recorded action of kind displayMode is still just a hardware line. It must not turn into a
    // second switch.
    elsewhere.hardwareActions = {recordedAction("a1", DisplaySceneHardwareAction::Kind::displayMode)};
    const auto preset = setupWith({targetFor("t1", targetIdentity, savedMode(modeB)), elsewhere});
    const std::vector<DisplaySnapshot> displays{monitor(2, 11, modeA, {modeA, modeB})};

    const auto plan = ChangePlanBuilder::setupPresetPlan(preset, displays);

    std::vector<std::string> ids;
    for (const auto& entry : plan.entries) {
        ids.push_back(entry.id);
    }
    // Order is part of the contract: targets in preset order, and within a target the mode line,
    // then the arrangement, then the recorded actions. The plan test for modes relies on this when
    // it reads the first entry.
    EXPECT_EQ(ids, (std::vector<std::string>{"setup-mode-apply-t1", "setup-arrangement-t1", "setup-mode-skipped-t2",
                                             "setup-arrangement-skipped-t2", "setup-hardware-t2-a1"}));
    // An absent display reads differently here from an ambiguous one, whose hardware lines say "대상
    // 모호".
    EXPECT_EQ(plan.entries[4].beforeValue, "대상 없음");
    // Five lines: the t1 mode line is the one change and the other four are comparisons. The two
    // skipped are the mode and arrangement lines of t2.
    EXPECT_EQ(plan.summary, "바뀔 해상도/주사율 1개 · 비교만 4개 · 건너뜀 2개");
    EXPECT_EQ(ChangePlanBuilder::setupPresetExecutableModeChanges(preset, displays).size(), 1U);
}

// A saved frame and the title it should get when compared with the fixed frame of the connected
// display.
struct ArrangementCase {
    const char* name;
    DisplaySetupPresetBounds saved;
    std::string title;
};

void PrintTo(const ArrangementCase& c, std::ostream* os) {
    *os << c.name;
}

class DeskSetupArrangementLine : public ::testing::TestWithParam<ArrangementCase> {};

// The connected frame stays at {100, 200, 2560, 1440} and the saved one varies. No mode is saved,
// so the mode line has no part in the result.
TEST_P(DeskSetupArrangementLine, ComparesFramesWithHalfAPointTolerance) {
    const auto display = monitor(2, 11, modeA, {modeA}, {100, 200, 2560, 1440});
    const auto plan = ChangePlanBuilder::setupPresetPlan(
        setupWith({targetFor("t1", targetIdentity, std::nullopt, GetParam().saved)}), {display});

    // This prefix also fits "setup-arrangement-skipped-", so the full id is checked next to make
    // sure the frames were really compared.
    const auto& entry = entryWithPrefix(plan, "setup-arrangement-");
    EXPECT_EQ(entry.id, "setup-arrangement-t1");
    EXPECT_EQ(entry.title, GetParam().title);
    EXPECT_EQ(entry.beforeValue, (DisplaySetupPresetBounds{100, 200, 2560, 1440}.label()));
    EXPECT_EQ(entry.afterValue, GetParam().saved.label());
    // Holds for differing frames too: an arrangement is shown but not offered for applying.
    EXPECT_EQ(entry.sideEffectPolicy, Policy::previewOnly);
}

// The limit is inclusive and applies to each component separately. In the second case all four are
// off by exactly 0.5, in both directions, and still match; in the last two a single component is
// off by 0.625 and that is enough to differ. These fractions are exact in binary, so the boundary
// is tested without rounding error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskSetupArrangementLine,
    ::testing::Values(ArrangementCase{"Equal", {100, 200, 2560, 1440}, "배치 정보 일치"},
                      ArrangementCase{"HalfAPointEverywhere", {100.5, 199.5, 2560.5, 1439.5}, "배치 정보 일치"},
                      ArrangementCase{"MoreThanHalfInX", {100.625, 200, 2560, 1440}, "배치 정보 차이"},
                      ArrangementCase{"MoreThanHalfInHeight", {100, 200, 2560, 1440.625}, "배치 정보 차이"}));

// The targetIdentity field has the same name as the constant above. In the case list the bare name
// means the constant, and GetParam().targetIdentity means the expected value.
struct HardwareCase {
    const char* name;
    DisplaySceneHardwareAction action;
    std::string title;
    Path path;
    Risk risk;
    std::string valueLabel;
    std::string targetIdentity;
};

void PrintTo(const HardwareCase& c, std::ostream* os) {
    *os << c.name;
}

// The arguments are in order of how often the cases need them, not in field order: the target
// identity is the struct's second field but comes last here. Omitted arguments become empty
// optionals. The id is always "a1", which the expected entry id relies on.
DisplaySceneHardwareAction action(DisplaySceneHardwareAction::Kind kind, std::optional<double> normalized = {},
                                  std::optional<std::uint8_t> code = {}, std::optional<std::uint16_t> raw = {},
                                  std::optional<std::string> modeID = {}, std::optional<std::string> note = {},
                                  std::optional<std::string> target = {}) {
    return {"a1", std::move(target), kind, normalized, code, raw, std::move(modeID), std::move(note)};
}

class DeskSetupHardwareLine : public ::testing::TestWithParam<HardwareCase> {};

TEST_P(DeskSetupHardwareLine, ShowsRecordedActionsForComparisonOnly) {
    auto target = targetFor("t1", targetIdentity, std::nullopt);
    target.hardwareActions = {GetParam().action};
    const auto plan = ChangePlanBuilder::setupPresetPlan(setupWith({target}), {monitor(2, 11, modeA, {modeA})});

    const auto& entry = entryWithPrefix(plan, "setup-hardware-");
    EXPECT_EQ(entry.id, "setup-hardware-t1-a1");
    EXPECT_EQ(entry.title, GetParam().title);
    EXPECT_EQ(entry.controlPath, GetParam().path);
    EXPECT_EQ(entry.risk, GetParam().risk);
    EXPECT_EQ(entry.sideEffectPolicy, Policy::previewOnly);
    // Even with the display connected, the plan states that the current value was not read instead
    // of showing one.
    EXPECT_EQ(entry.beforeValue, "현재 값 읽지 않음");
    EXPECT_EQ(entry.afterValue, GetParam().valueLabel);
    // An action that names its own target identity keeps it, as "elsewhere" does in the last case;
    // otherwise the line takes the identity of the preset target.
    EXPECT_EQ(entry.targetIdentityRawValue, GetParam().targetIdentity);
}

using HardwareActionKind = DisplaySceneHardwareAction::Kind;

// The value text joins percent, control code, raw value, mode id and note in that order, leaving
// out absent or empty parts, and falls back to a fixed text when nothing is left. For 0.125 the
// percentage is 12.5 and must read 13, where rounding to even would give 12. A code without a
// known name is shown in hex, as "VCP 0xE0".
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskSetupHardwareLine,
    ::testing::Values(
        HardwareCase{"NoValues", action(HardwareActionKind::brightness), "저장된 밝기 정보", Path::nativeBrightness,
                     Risk::hardwarePersistent, "저장된 기기 정보", targetIdentity},
        HardwareCase{"PercentAndRaw", action(HardwareActionKind::ddcControl, 0.5, {}, 40), "저장된 모니터 설정 정보",
                     Path::ddc, Risk::hardwarePersistent, "50% · raw 40", targetIdentity},
        HardwareCase{"HalfPercentRoundsAwayFromZero", action(HardwareActionKind::brightness, 0.125), "저장된 밝기 정보",
                     Path::nativeBrightness, Risk::hardwarePersistent, "13%", targetIdentity},
        HardwareCase{"UnknownCode", action(HardwareActionKind::inputSource, {}, 0xE0), "저장된 입력 정보", Path::ddc,
                     Risk::hardwarePersistent, "VCP 0xE0", targetIdentity},
        HardwareCase{"KnownCode", action(HardwareActionKind::ddcControl, {}, 0x10), "저장된 모니터 설정 정보",
                     Path::ddc, Risk::hardwarePersistent, label(DDCVCPCode::brightness), targetIdentity},
        HardwareCase{"EmptyModeAndNoteAreLeftOut", action(HardwareActionKind::displayMode, {}, {}, {}, "", ""),
                     "저장된 해상도 정보", Path::displayMode, Risk::screenLossRisk, "저장된 기기 정보", targetIdentity},
        HardwareCase{"AllParts", action(HardwareActionKind::displayMode, 1, 0x60, 17, "7-2560", "dock", "elsewhere"),
                     "저장된 해상도 정보", Path::displayMode, Risk::screenLossRisk,
                     "100% · " + label(DDCVCPCode::inputSource) + " · raw 17 · mode 7-2560 · dock", "elsewhere"}));

// The whole name has to fit the fallback pattern. "Display 3" is translated, but "Display 3 Pro"
// has text after the number and stays as it is.
TEST(DeskSetupChangePlan, PlatformFallbackNamesAreShownInKorean) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Built-in Display", "내장 디스플레이"}, {"Display 3", "디스플레이 3"}, {"Display 3 Pro", "Display 3 Pro"}};
    for (const auto& c : cases) {
        auto display = monitor(2, 11, modeA, {modeA});
        display.name = c.name;
        // The identity is taken after the rename, so the target finds its display even if the name
        // plays a part in it. A failed match would show "Saved Studio" instead.
        const auto plan = ChangePlanBuilder::setupPresetPlan(
            setupWith({targetFor("t1", identityOf(display), savedMode(modeA))}), {display});
        EXPECT_EQ(plan.entries.front().targetLabel, c.shown) << c.name;
    }
}

// Every text a plan can show reads wholly in English in an English interface: each line of every
// kind (each mode case, arrangement, recorded hardware, a setup without targets, a target without
// its display or shared by two) and the plan's title and summary.
TEST(DeskSetupChangePlan, EveryTextOfEveryLineReadsWhollyInEnglish) {
    // Replaces the Korean preset name from setupWith. The name is user text that goes into the
    // title, and its Hangul would be reported as a missing translation.
    auto englishSetup = [](std::vector<DisplaySetupPresetTarget> targets) {
        auto preset = setupWith(std::move(targets));
        preset.name = "Desk";
        return preset;
    };
    std::vector<std::pair<DisplaySetupPreset, std::vector<DisplaySnapshot>>> situations;
    situations.emplace_back(englishSetup({}), std::vector<DisplaySnapshot>{monitor(2, 11, modeA, {modeA})});
    // Each pair is a connected display, if there is one, and a saved mode, if there is one. In
    // order they lead to the missing, skipped, current, unavailable, unavailable with unknown
    // current, unknown-current and apply lines. A new kind of mode line needs a pair here, or its
    // texts go unchecked.
    const std::vector<std::pair<std::optional<DisplaySnapshot>, std::optional<DisplayModeSnapshot>>> modeSituations{
        {monitor(2, 11, modeA, {modeA, modeB}), std::nullopt}, {std::nullopt, modeB},
        {monitor(2, 11, modeA, {modeA, modeB}), modeA},        {monitor(2, 11, modeA, {modeA, modeB}), modeC},
        {monitor(2, 11, std::nullopt, {modeA, modeB}), modeC}, {monitor(2, 11, std::nullopt, {modeA, modeB}), modeB},
        {monitor(2, 11, modeA, {modeA, modeB}), modeB},
    };
    for (const auto& [display, saved] : modeSituations) {
        // These bounds differ from monitor's default frame, so a connected display gives the text
        // for a differing arrangement. The matching text comes from a situation added after the
        // loop.
        auto target = targetFor("t1", targetIdentity, saved ? std::optional(savedMode(*saved)) : std::nullopt,
                                {100.625, 200, 2560, 1440});
        for (const auto kind : {HardwareActionKind::brightness, HardwareActionKind::ddcControl,
                                HardwareActionKind::inputSource, HardwareActionKind::displayMode}) {
            // All four actions share the id "a1", so their lines have equal ids. That does no harm
            // here, since ids serve just to label failures.
            target.hardwareActions.push_back(action(kind));
        }
        std::vector<DisplaySnapshot> displays;
        if (display) displays.push_back(*display);
        situations.emplace_back(englishSetup({target}), displays);
    }
    // Two displays of one identity, and a frame that matches.
    situations.emplace_back(
        englishSetup(
            {targetFor("t1", targetIdentity, savedMode(modeB)), targetFor("t2", targetIdentity, std::nullopt)}),
        std::vector<DisplaySnapshot>{monitor(2, 11, modeA, {modeA, modeB}), monitor(3, 11, modeA, {modeA, modeB})});
    // Both helpers use their default bounds, so the frames are equal and the matching arrangement
    // text is covered.
    situations.emplace_back(englishSetup({targetFor("t1", targetIdentity, savedMode(modeA))}),
                            std::vector<DisplaySnapshot>{monitor(2, 11, modeA, {modeA})});

    // Collects the failures into one string, so a single run lists every text still to be
    // translated and not just the first.
    std::string halfTranslated;
    std::size_t textsChecked = 0;
    // Taking an optional lets the same check serve plain strings and notes that may be absent. An
    // absent text is neither checked nor counted.
    const auto check = [&](const std::string& where, const std::optional<std::string>& shown) {
        if (!shown) return;
        const std::string& korean = *shown;
        ++textsChecked;
        const auto english = localizedString(Language::english, korean);
        // Looks for any Hangul left in the result, which catches a sentence translated in part,
        // such as one with an untranslated value inside it.
        if (EnglishRuntimeLocalization::containsHangulSyllable(english)) {
            halfTranslated += where + ": \"" + korean + "\" reads \"" + english + "\"\n";
        }
    };
    for (const auto& [preset, displays] : situations) {
        const auto plan = ChangePlanBuilder::setupPresetPlan(preset, displays);
        check(plan.id + " title", plan.title);
        check(plan.id + " summary", plan.summary);
        for (const auto& entry : plan.entries) {
            check(entry.id + " title", entry.title);
            check(entry.id + " target", entry.targetLabel);
            check(entry.id + " before", entry.beforeValue);
            check(entry.id + " after", entry.afterValue);
            check(entry.id + " recovery note", entry.recoveryNote);
            check(entry.id + " side effect note", entry.sideEffectNote);
        }
    }
    // Guards against passing with nothing checked: if the plans came back empty, halfTranslated
    // would be empty too. Each of the seven mode situations gives six lines (mode, arrangement and
    // four hardware) with several texts apiece, so a full run is well above 100.
    EXPECT_GT(textsChecked, 100u);
    EXPECT_EQ(halfTranslated, "");
}

} // namespace
} // namespace ulvo
