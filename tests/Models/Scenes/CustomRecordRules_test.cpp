#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Scenes/CustomRecordRules.h"

namespace ulvo {
namespace {

TEST(CustomRecordRulesTest, SavedNameTrimsBothEndsAndRefusesBlankNames) {
    const struct {
        std::string typed;
        std::optional<std::string> expected;
    } cases[] = {
        {"  야간 작업\n", "야간 작업"}, {"\t Reading \r\n", "Reading"}, {"a  b", "a  b"}, {"", std::nullopt},
        {" \n\t ", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CustomRecordRules::savedName(testCase.typed), testCase.expected) << testCase.typed;
    }
}

ProfileSchedule recordRulesSchedule(std::string id, std::string sceneID, bool enabled) {
    return {std::move(id), "일정", std::move(sceneID), ProfileSchedule::Daily{8, 30}, enabled};
}

SceneHotKeyBinding recordRulesBinding(std::string id, std::string sceneID, bool enabled) {
    return {std::move(id), std::move(sceneID), enabled, {18, "1", {HotKeyModifier::command}}};
}

TEST(CustomRecordRulesTest, DeletingAWorkModeSwitchesOffOnlyWhatRunsIt) {
    const std::vector<ProfileSchedule> schedules = {
        recordRulesSchedule("morning", "gone", true),
        recordRulesSchedule("evening", "kept", true),
        recordRulesSchedule("paused", "gone", false),
    };
    const std::vector<SceneHotKeyBinding> bindings = {
        recordRulesBinding("b1", "kept", true),
        recordRulesBinding("b2", "gone", true),
    };

    const auto result = CustomRecordRules::disablingReferences("gone", schedules, bindings);

    // Only the enabled references to the deleted id change; order, ids and the rest stay.
    auto expectedSchedules = schedules;
    expectedSchedules[0].isEnabled = false;
    auto expectedBindings = bindings;
    expectedBindings[1].enabled = false;
    EXPECT_EQ(result.schedules, expectedSchedules);
    EXPECT_EQ(result.bindings, expectedBindings);
    EXPECT_EQ(result.disabledScheduleCount, 1);
    EXPECT_EQ(result.disabledBindingCount, 1);
}

TEST(CustomRecordRulesTest, NoteNamesTheKindsOfReferencesSwitchedOff) {
    const struct {
        int schedules;
        int bindings;
        std::optional<std::string> expected;
    } cases[] = {
        {0, 0, std::nullopt},
        {2, 0, "이 작업 모드를 쓰던 일정을 껐습니다"},
        {0, 1, "이 작업 모드를 쓰던 단축키를 껐습니다"},
        {1, 3, "이 작업 모드를 쓰던 일정과 단축키를 껐습니다"},
    };
    for (const auto& testCase : cases) {
        CustomRecordRules::DeletedSceneReferences references;
        references.disabledScheduleCount = testCase.schedules;
        references.disabledBindingCount = testCase.bindings;
        EXPECT_EQ(CustomRecordRules::disabledReferencesNote(references), testCase.expected)
            << testCase.schedules << " " << testCase.bindings;
    }
}

} // namespace
} // namespace ulvo
