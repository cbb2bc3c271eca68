/*
 * Tests how a list of display mode switches is applied and undone, and how the outcome is put into
 * words. applyingDisplaySetupPresetModeChanges() gets a fake switch function that records its
 * calls and fails for chosen displays, so no real screen changes. The pass goes forward until the
 * first failure and then walks back over the switches already made, sorting the changes into the
 * result's lists. DisplaySetupPresetApplyStatus::text() is tested separately, on results built by
 * hand.
 */
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Modes built here differ in size alone, so two calls with the same width and height give equal
// modes. The fake switch relies on this to recognise the rollback mode.
DisplayModeSnapshot applyModeOf(std::int64_t width, std::int64_t height) {
    return DisplayModeSnapshot::make(1, width, height, width, height, 60, false);
}

// A switch of display `displayID` from 1920×1080 to `width`×`height`.
DisplaySetupPresetModeChange applyChange(std::string id, DisplayID displayID, std::int64_t width, std::int64_t height) {
    DisplaySetupPresetModeChange change;
    change.id = std::move(id);
    // Reads change.id because the parameter id has already been moved from.
    change.targetID = "target-" + change.id;
    change.displayID = displayID;
    change.displayName = "Display " + std::to_string(displayID);
    change.mode = applyModeOf(width, height);
    // Each change gets the same rollback mode. No change in these tests may have 1920×1080 as its
    // target, or the fake switch would take the way forward for an undo.
    change.rollbackMode = applyModeOf(1920, 1080);
    return change;
}

// One call of the switch: the display and whether it went to the change's mode or back.
struct ApplySwitchCall {
    DisplayID displayID = 0;
    bool back = false;
    bool operator==(const ApplySwitchCall&) const = default;
};

// Shows a call in failure messages as, for example, "back 1" or "to 2".
void PrintTo(const ApplySwitchCall& call, std::ostream* os) {
    *os << (call.back ? "back " : "to ") << call.displayID;
}

// "id@display" per change, so that two changes with one id are still told apart.
std::vector<std::string> applyIDs(const std::vector<DisplaySetupPresetModeChange>& changes) {
    std::vector<std::string> ids;
    for (const auto& change : changes) ids.push_back(change.id + "@" + std::to_string(change.displayID));
    return ids;
}

// Pairs "id@display" with the failure's message and checks on the way that the failure repeats the
// id of its own change. EXPECT_EQ can be used in a function that returns a value; ASSERT_EQ would
// not compile here.
std::vector<std::pair<std::string, std::string>> applyFailureIDs(
    const std::vector<DisplaySetupPresetApplyFailure>& failures) {
    std::vector<std::pair<std::string, std::string>> ids;
    for (const auto& failure : failures) {
        EXPECT_EQ(failure.id, failure.change.id);
        ids.emplace_back(failure.id + "@" + std::to_string(failure.change.displayID), failure.message);
    }
    return ids;
}

// One run of the pass: the changes, the displays whose switch fails, and the expected calls and
// result lists. An empty failure map means that this direction succeeds for each display.
struct ApplyPassCase {
    const char* name;
    std::vector<DisplaySetupPresetModeChange> changes;
    // Failure text per display: forward switches in `failingForward`, undos in `failingBack`.
    std::map<DisplayID, std::string> failingForward;
    std::map<DisplayID, std::string> failingBack;
    // Holds failed calls as well, in the order they were made. A display that is missing here must
    // not have been asked to switch.
    std::vector<ApplySwitchCall> expectedCalls;
    // What is still switched at the end, not what was switched at some point: a change that was
    // undone is listed in rolledBack instead.
    std::vector<std::string> applied;
    std::vector<std::pair<std::string, std::string>> failures;
    std::vector<std::string> rolledBack;
    // A change whose undo failed is expected here and in applied as well, because its display is
    // still in the new mode.
    std::vector<std::pair<std::string, std::string>> rollbackFailures;
};

void PrintTo(const ApplyPassCase& c, std::ostream* os) {
    *os << c.name;
}

// Three displays with three target sizes, none of them the rollback size.
const std::vector<DisplaySetupPresetModeChange> threeApplyChanges = {
    applyChange("a", 1, 2560, 1440), applyChange("b", 2, 3840, 2160), applyChange("c", 3, 1280, 800)};

class DisplaySetupPresetApplyPass : public ::testing::TestWithParam<ApplyPassCase> {};

TEST_P(DisplaySetupPresetApplyPass, StopsAtTheFirstFailureAndUndoesTheSwitchesMadeInReverse) {
    const auto& c = GetParam();
    std::vector<ApplySwitchCall> calls;
    const auto result = applyingDisplaySetupPresetModeChanges(
        c.changes, [&](const DisplayModeSnapshot& mode, DisplayID displayID) -> std::optional<std::string> {
            // The switch function is given a mode and a display but no direction, so the direction
            // is read from the mode.
            const bool back = mode == applyModeOf(1920, 1080);
            calls.push_back({displayID, back});
            const auto& failing = back ? c.failingBack : c.failingForward;
            // A text means failure and nullopt means success. The text must arrive unchanged as
            // the message of the matching failure entry.
            if (const auto found = failing.find(displayID); found != failing.end()) return found->second;
            return std::nullopt;
        });

    // The call list is what proves the order of the undos. In the case where the undo of display 2
    // fails, undoing in forward order would give the same four result lists.
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(applyIDs(result.appliedChanges), c.applied);
    EXPECT_EQ(applyFailureIDs(result.failures), c.failures);
    EXPECT_EQ(applyIDs(result.rolledBackChanges), c.rolledBack);
    EXPECT_EQ(applyFailureIDs(result.rollbackFailures), c.rollbackFailures);
}

const std::string applyModeGone = "요청한 해상도/주사율 모드를 찾지 못했습니다.";
const std::string applyBusy = "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)";

// In UndoWalksLastFirstAndGoesOnAfterAFailedUndo, displays 1 and 2 switch, 3 fails, the undo of 2
// fails and the undo of 1 still runs. So b stays in applied and is also a rollback failure, a is
// rolled back, and c is listed as a failure alone. The display that failed to switch gets no undo
// call, and when the first switch fails there is nothing to undo at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetApplyPass,
    ::testing::Values(ApplyPassCase{"EverySwitchSucceeds",
                                    threeApplyChanges,
                                    {},
                                    {},
                                    {{1, false}, {2, false}, {3, false}},
                                    {"a@1", "b@2", "c@3"},
                                    {},
                                    {},
                                    {}},
                      ApplyPassCase{"FirstFailsNothingToUndo",
                                    threeApplyChanges,
                                    {{1, applyModeGone}},
                                    {},
                                    {{1, false}},
                                    {},
                                    {{"a@1", applyModeGone}},
                                    {},
                                    {}},
                      ApplyPassCase{"SecondFailsFirstIsUndoneThirdNeverTried",
                                    threeApplyChanges,
                                    {{2, applyModeGone}},
                                    {},
                                    {{1, false}, {2, false}, {1, true}},
                                    {},
                                    {{"b@2", applyModeGone}},
                                    {"a@1"},
                                    {}},
                      ApplyPassCase{"SecondFailsAndTheUndoOfTheFirstFails",
                                    threeApplyChanges,
                                    {{2, applyModeGone}},
                                    {{1, applyBusy}},
                                    {{1, false}, {2, false}, {1, true}},
                                    {"a@1"},
                                    {{"b@2", applyModeGone}},
                                    {},
                                    {{"a@1", applyBusy}}},
                      ApplyPassCase{"UndoWalksLastFirstAndGoesOnAfterAFailedUndo",
                                    threeApplyChanges,
                                    {{3, applyBusy}},
                                    {{2, applyBusy}},
                                    {{1, false}, {2, false}, {3, false}, {2, true}, {1, true}},
                                    {"b@2"},
                                    {{"c@3", applyBusy}},
                                    {"a@1"},
                                    {{"b@2", applyBusy}}},
                      // Two switches with one id: the one whose undo failed still counts as not restored.
                      ApplyPassCase{"SharedIDsDoNotHideAnUnrestoredDisplay",
                                    {applyChange("same", 1, 2560, 1440), applyChange("same", 2, 3840, 2160),
                                     applyChange("c", 3, 1280, 800)},
                                    {{3, applyModeGone}},
                                    {{1, applyBusy}},
                                    {{1, false}, {2, false}, {3, false}, {2, true}, {1, true}},
                                    {"same@1"},
                                    {{"c@3", applyModeGone}},
                                    {"same@2"},
                                    {{"same@1", applyBusy}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A finished result with the status line expected for it in both languages.
struct ApplyStatusCase {
    const char* name;
    DisplaySetupPresetApplyResult result;
    const char* korean;
    const char* english;
};

void PrintTo(const ApplyStatusCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses one message for each failure, since none of the expected status texts quotes it.
DisplaySetupPresetApplyFailure applyFailure(const DisplaySetupPresetModeChange& change) {
    return {change.id, change, applyModeGone};
}

class DisplaySetupPresetApplyStatusText : public ::testing::TestWithParam<ApplyStatusCase> {};

// The setup name appears in the success text alone; the failure texts tell the state of the
// screens instead.
TEST_P(DisplaySetupPresetApplyStatusText, TellsWhatStayedSwitched) {
    const auto& c = GetParam();
    EXPECT_EQ(DisplaySetupPresetApplyStatus::text(c.result, "Desk (2)", Language::korean), c.korean);
    EXPECT_EQ(DisplaySetupPresetApplyStatus::text(c.result, "Desk (2)", Language::english), c.english);
}

// The braces are, in order, appliedChanges, failures, rolledBackChanges and rollbackFailures.
// Without failures the text gives the number of applied changes. After a failure, changes left in
// applied are reported as screens not restored, with its own English wording for one. If applied
// is empty, a rollback failure gives the text about some display modes; otherwise the modes are
// reported as restored, even when the first switch failed and nothing had changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetApplyStatusText,
    ::testing::Values(
        ApplyStatusCase{"Applied",
                        {{threeApplyChanges[0], threeApplyChanges[1]}, {}, {}, {}},
                        "Desk Profile 적용됨: Desk (2) (해상도/주사율 2개)",
                        "Desk Profile applied: Desk (2) (resolution/refresh rate: 2)"},
        ApplyStatusCase{
            "OneLeftUnrestored",
            {{threeApplyChanges[0]}, {applyFailure(threeApplyChanges[1])}, {}, {applyFailure(threeApplyChanges[0])}},
            "Desk Profile 적용 실패: 1개 화면이 복원되지 않음",
            "Desk Profile failed: 1 screen was not restored"},
        ApplyStatusCase{"TwoLeftUnrestored",
                        {{threeApplyChanges[0], threeApplyChanges[1]},
                         {applyFailure(threeApplyChanges[2])},
                         {},
                         {applyFailure(threeApplyChanges[1]), applyFailure(threeApplyChanges[0])}},
                        "Desk Profile 적용 실패: 2개 화면이 복원되지 않음",
                        "Desk Profile failed: 2 screens were not restored"},
        ApplyStatusCase{"AllRestored",
                        {{}, {applyFailure(threeApplyChanges[1])}, {threeApplyChanges[0]}, {}},
                        "Desk Profile 적용 실패 · 이전 화면 모드로 복원됨",
                        "Desk Profile failed · previous display modes restored"},
        ApplyStatusCase{"FirstSwitchFailed",
                        {{}, {applyFailure(threeApplyChanges[0])}, {}, {}},
                        "Desk Profile 적용 실패 · 이전 화면 모드로 복원됨",
                        "Desk Profile failed · previous display modes restored"},
        ApplyStatusCase{"UndoFailedButNothingListedAsApplied",
                        {{}, {applyFailure(threeApplyChanges[1])}, {}, {applyFailure(threeApplyChanges[0])}},
                        "Desk Profile 적용 실패 · 일부 화면 모드 복원 실패",
                        "Desk Profile failed · some display modes could not be restored"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
