/*
 * Covers the logic behind the form that adds a schedule and the list that shows saved ones. A
 * draft is validated, repaired when its mode or display is gone, and turned into a trigger; a
 * saved schedule is first given a scene state, from which its switch, problem text and summary
 * follow. The tests share one set of custom modes and connected displays, so an id that is absent
 * from them, such as gone, stands for something deleted or disconnected. Built-in modes are added
 * by the editor itself and win over a custom mode with the same id.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Models/Settings/ProfileScheduleEditor.h"

namespace ulvo {
namespace {

// The action gets only an id; its other fields keep their defaults, because the mere presence of
// an action is what makes the mode unsafe here.
DisplayScene editorCustomScene(std::string id, std::string name, bool withHardwareAction) {
    DisplayScene scene;
    scene.id = std::move(id);
    scene.name = std::move(name);
    if (withHardwareAction) {
        DisplaySceneHardwareAction action;
        action.id = "a-1";
        scene.hardwareActions.push_back(action);
    }
    return scene;
}

// A safe custom mode, one that records a hardware step, and a custom mode sharing a built-in's id.
const std::vector<DisplayScene> editorScenes = {
    editorCustomScene("calm", "차분", false),
    editorCustomScene("loud", "밝게 + 입력 전환", true),
    editorCustomScene("work", "가짜 업무", true),
};
// The displays a draft may choose. The id-gone used further down is not among them and therefore
// counts as disconnected.
const std::vector<std::string> editorConnected = {"id-left", "id-right"};

ProfileSchedule editorSchedule(std::string sceneID, bool enabled,
                               ProfileSchedule::Trigger trigger = ProfileSchedule::Wake{}) {
    // Braced initializers are evaluated left to right, so both concatenations read sceneID before
    // it is moved from. Placing the move ahead of them would build the id and the name from a
    // moved-from string.
    return ProfileSchedule{"s-" + sceneID, "일정 " + sceneID, std::move(sceneID), std::move(trigger), enabled};
}

// The order of checks is name, then work mode, then display. A draft with several gaps reports
// only the first, so a user is led through the form one step at a time.
TEST(ProfileScheduleEditorTest, ValidationReportsTheFirstProblemInOrder) {
    struct ValidationCase {
        const char* name;
        ProfileScheduleDraft draft;
        std::optional<std::string> message;
    };
    using Trigger = ProfileScheduleDraftTrigger;
    // Each draft lists name, mode, trigger, hour, minute and display. The first row fails on all
    // three checks yet expects only the message about the name. A display is examined only for the
    // connection trigger, which is why the wake row passes with id-gone still in it.
    const ValidationCase cases[] = {
        {"nothing filled in: the name comes first",
         {"", "", Trigger::displayConnected, 0, 0, ""},
         "일정 이름을 입력하세요."},
        {"a name of only white space is no name",
         {" \n\t ", "work", Trigger::daily, 7, 5, ""},
         "일정 이름을 입력하세요."},
        {"no work mode chosen", {"아침", "", Trigger::daily, 7, 5, ""}, "실행할 작업 모드를 선택하세요."},
        {"a mode with hardware steps is not offered",
         {"아침", "loud", Trigger::daily, 7, 5, ""},
         "실행할 작업 모드를 선택하세요."},
        {"a deleted mode", {"아침", "gone", Trigger::wake, 0, 0, ""}, "실행할 작업 모드를 선택하세요."},
        {"the display placeholder still chosen",
         {"아침", "calm", Trigger::displayConnected, 0, 0, ""},
         "연결 화면을 선택하세요."},
        {"a display no longer connected",
         {"아침", "calm", Trigger::displayConnected, 0, 0, "id-gone"},
         "연결 화면을 선택하세요."},
        {"a connected display", {"아침", "calm", Trigger::displayConnected, 0, 0, "id-right"}, std::nullopt},
        {"wake needs no display even with a stale choice",
         {"아침", "night", Trigger::wake, 0, 0, "id-gone"},
         std::nullopt},
        {"daily with a built-in mode", {"  아침  ", "work", Trigger::daily, 7, 5, ""}, std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ProfileScheduleEditor::validationMessage(row.draft, editorScenes, editorConnected), row.message)
            << row.name;
        // Adding must be possible exactly when there is no message, otherwise the form could block
        // a user without saying why.
        EXPECT_EQ(ProfileScheduleEditor::canAdd(row.draft, editorScenes, editorConnected), !row.message.has_value())
            << row.name;
    }
}

TEST(ProfileScheduleEditorTest, PickerTagsAreUniqueAndOnlySafeModesAreOffered) {
    // A picker tag is what a selection is stored by, so two options with the same tag could not be
    // told apart. That is why the list is checked as an exact, ordered set of tags.
    const auto scenes = ProfileScheduleEditor::sceneOptions(editorScenes, Language::korean);
    std::vector<std::string> tags;
    for (const auto& option : scenes) tags.push_back(option.tag);
    // The five built-in modes, then the safe custom one; the custom "work" neither repeats the tag
    // nor renames the built-in, and the mode with a hardware step is left out.
    EXPECT_EQ(tags, (std::vector<std::string>{"work", "night", "design", "meeting", "movie", "calm"}));
    // The label also comes from the built-in mode, although the custom twin with the id work
    // carries another name.
    EXPECT_EQ(scenes.front().label, "업무");

    // Of two displays with the same identity the first is kept, so id-twin appears once with the
    // label 쌍둥이 1. A display without an identity is left out, as it could not be saved as a
    // trigger.
    const auto displays = ProfileScheduleEditor::displayOptions(
        {{"id-left", "왼쪽"}, {"id-twin", "쌍둥이 1"}, {"id-twin", "쌍둥이 2"}, {"", "이름 없음"}});
    EXPECT_EQ(displays, (std::vector<ProfileSchedulePickerOption>{{"id-left", "왼쪽"}, {"id-twin", "쌍둥이 1"}}));
}

TEST(ProfileScheduleEditorTest, SceneStatesCountsAndSwitchesOfSavedSchedules) {
    struct SceneStateCase {
        ProfileSchedule schedule;
        ProfileScheduleSceneStateKind kind;
        bool switchEnabled;
        std::optional<std::string> problem;
    };
    // A schedule that cannot run may still be switched off but not on: loud and gone have a usable
    // switch while enabled and a locked one once disabled. A runnable schedule keeps its switch in
    // both positions. The problem text depends on the state alone, not on the switch.
    const SceneStateCase cases[] = {
        {editorSchedule("work", true), ProfileScheduleSceneStateKind::runnable, true, std::nullopt},
        {editorSchedule("calm", false), ProfileScheduleSceneStateKind::runnable, true, std::nullopt},
        {editorSchedule("loud", true), ProfileScheduleSceneStateKind::unsafe, true,
         "하드웨어 동작이 포함된 작업 모드 · 일정은 실행되지 않음"},
        {editorSchedule("loud", false), ProfileScheduleSceneStateKind::unsafe, false,
         "하드웨어 동작이 포함된 작업 모드 · 일정은 실행되지 않음"},
        {editorSchedule("gone", true), ProfileScheduleSceneStateKind::missing, true,
         "작업 모드가 삭제됨 · 일정은 실행되지 않음"},
        {editorSchedule("gone", false), ProfileScheduleSceneStateKind::missing, false,
         "작업 모드가 삭제됨 · 일정은 실행되지 않음"},
    };
    for (const auto& row : cases) {
        const auto state = ProfileScheduleEditor::sceneState(row.schedule, editorScenes);
        EXPECT_EQ(state.kind, row.kind) << row.schedule.sceneID;
        // The switch takes the state and the current setting together, since neither decides it
        // alone.
        EXPECT_EQ(ProfileScheduleEditor::switchEnabled(state.kind, row.schedule.isEnabled), row.switchEnabled)
            << row.schedule.sceneID << " enabled " << row.schedule.isEnabled;
        EXPECT_EQ(ProfileScheduleEditor::problemText(state.kind), row.problem) << row.schedule.sceneID;
    }

    struct CountCase {
        const char* name;
        std::vector<ProfileSchedule> schedules;
        ProfileScheduleEditor::Counts counts;
    };
    // The first number counts enabled schedules that can run, the second enabled ones that cannot.
    // A disabled schedule adds to neither, so the deleted mode in the second row leaves the result
    // at 2 and 0.
    const CountCase countCases[] = {
        {"no schedules", {}, {0, 0}},
        {"two runnable and one disabled with a deleted mode",
         {editorSchedule("work", true), editorSchedule("night", true), editorSchedule("gone", false)},
         {2, 0}},
        {"a deleted and an unsafe mode, both on", {editorSchedule("gone", true), editorSchedule("loud", true)}, {0, 2}},
        {"the built-in wins over a custom twin with a hardware step", {editorSchedule("work", true)}, {1, 0}},
    };
    for (const auto& row : countCases) {
        EXPECT_EQ(ProfileScheduleEditor::counts(row.schedules, editorScenes), row.counts) << row.name;
    }
    EXPECT_EQ(ProfileScheduleEditor::disclosureTitle(0, Language::korean), "프로필 일정·시스템 트리거 · 0개 켜짐");
    EXPECT_EQ(ProfileScheduleEditor::disclosureTitle(2, Language::english),
              "Profile schedules & system triggers · 2 active");
}

TEST(ProfileScheduleEditorTest, TheDraftBecomesItsTriggerAndIsRepairedWhenModesOrDisplaysGo) {
    using Trigger = ProfileScheduleDraftTrigger;
    // Only the fields that belong to the chosen trigger are taken over. Wake drops the 7:05 and
    // the display left in the draft, and a connection drops the time.
    EXPECT_EQ(ProfileScheduleEditor::trigger({"a", "work", Trigger::daily, 7, 5, ""}),
              ProfileSchedule::Trigger(ProfileSchedule::Daily{7, 5}));
    EXPECT_EQ(ProfileScheduleEditor::trigger({"a", "work", Trigger::wake, 7, 5, "id-left"}),
              ProfileSchedule::Trigger(ProfileSchedule::Wake{}));
    EXPECT_EQ(ProfileScheduleEditor::trigger({"a", "work", Trigger::displayConnected, 7, 5, "id-left"}),
              ProfileSchedule::Trigger(ProfileSchedule::DisplayConnected{"id-left"}));

    struct RepairCase {
        const char* name;
        ProfileScheduleDraft before;
        std::vector<DisplayScene> scenes;
        ProfileScheduleDraft after;
    };
    // A mode that can no longer be scheduled is replaced by the first one on offer, work, whereas
    // a lost display is cleared so that the user has to choose again. Name, trigger and time stay
    // as they were. The second row also keeps id-left under a daily trigger, as that display is
    // still connected.
    const RepairCase cases[] = {
        {"an empty choice takes the first safe mode",
         {"n", "", Trigger::wake, 3, 4, ""},
         editorScenes,
         {"n", "work", Trigger::wake, 3, 4, ""}},
        {"a deleted custom mode",
         {"n", "gone", Trigger::daily, 3, 4, "id-left"},
         editorScenes,
         {"n", "work", Trigger::daily, 3, 4, "id-left"}},
        {"a mode that gained a hardware step",
         {"n", "calm", Trigger::daily, 3, 4, ""},
         {editorCustomScene("calm", "차분", true)},
         {"n", "work", Trigger::daily, 3, 4, ""}},
        {"a disconnected display is cleared",
         {"n", "calm", Trigger::displayConnected, 3, 4, "id-gone"},
         editorScenes,
         {"n", "calm", Trigger::displayConnected, 3, 4, ""}},
        {"a valid draft is left alone",
         {"n", "calm", Trigger::displayConnected, 3, 4, "id-right"},
         editorScenes,
         {"n", "calm", Trigger::displayConnected, 3, 4, "id-right"}},
    };
    for (const auto& row : cases) {
        // The draft is changed in place, so the repair runs on a copy and the row itself stays
        // intact.
        auto draft = row.before;
        ProfileScheduleEditor::normalizeSelection(draft, row.scenes, editorConnected);
        EXPECT_EQ(draft, row.after) << row.name;
    }

    // Renaming a mode keeps the key list; adding a hardware step changes it.
    auto renamed = editorScenes;
    // The key list serves to notice changes that may call for a repair of the draft. A new name
    // leaves the selection valid and must not show up in it.
    renamed[0].name = "다른 이름";
    EXPECT_EQ(ProfileScheduleEditor::sceneKeys(renamed), ProfileScheduleEditor::sceneKeys(editorScenes));
    auto hardened = editorScenes;
    // Index 0 is calm, the only custom mode without an action. An empty action is enough to make
    // it unsafe and so must alter its key.
    hardened[0].hardwareActions.push_back({});
    EXPECT_NE(ProfileScheduleEditor::sceneKeys(hardened), ProfileScheduleEditor::sceneKeys(editorScenes));
}

TEST(ProfileScheduleEditorTest, RowTextsNameTheModeTheTriggerAndTheSchedule) {
    const auto connection = editorSchedule("gone", true, ProfileSchedule::DisplayConnected{"id-left"});
    // The state has to be worked out before the summary is asked for. It tells the summary that
    // the mode is missing, so a general phrase takes the place of the mode's name.
    const auto missing = ProfileScheduleEditor::sceneState(connection, editorScenes);
    EXPECT_EQ(ProfileScheduleEditor::summary(connection, missing, Language::korean, std::nullopt),
              "삭제된 작업 모드 · 화면 연결 · 저장된 화면");
    // A known display name replaces the general phrase, even though the work mode is still
    // missing.
    EXPECT_EQ(ProfileScheduleEditor::summary(connection, missing, Language::korean, std::string("왼쪽")),
              "삭제된 작업 모드 · 화면 연결 · 왼쪽");
    // The display name passed below must not appear, because waking from sleep has nothing to do
    // with a display.
    const auto wake = editorSchedule("night", true);
    EXPECT_EQ(ProfileScheduleEditor::summary(wake, ProfileScheduleEditor::sceneState(wake, editorScenes),
                                             Language::korean, std::string("무시됨")),
              "야간 · 잠자기 복귀");
    EXPECT_EQ(ProfileScheduleEditor::toggleAccessibilityLabel("아침", Language::korean), "아침 일정 사용");
    EXPECT_EQ(ProfileScheduleEditor::toggleAccessibilityLabel("Morning", Language::english), "Enable schedule Morning");
    // The label is spoken by a screen reader, so it names the schedule and then its summary; a
    // bare word for delete would sound the same in each row.
    EXPECT_EQ(ProfileScheduleEditor::deleteAccessibilityLabel("아침", "업무 · 7:05", Language::korean),
              "아침 일정 삭제, 업무 · 7:05");
    EXPECT_EQ(ProfileScheduleEditor::deleteAccessibilityLabel("Morning", "Work · 7:05 AM", Language::english),
              "Delete schedule Morning, Work · 7:05 AM");
    // Going to the raw text and back must return the same trigger. If two cases shared a raw
    // value, at least one of them would come back as the other and fail.
    for (const auto trigger : profileScheduleDraftTriggerAllCases) {
        EXPECT_EQ(profileScheduleDraftTriggerFromRawValue(rawValue(trigger)), trigger);
    }
    // Unknown text gives no trigger instead of quietly falling back to a default.
    EXPECT_FALSE(profileScheduleDraftTriggerFromRawValue("weekly").has_value());
}

} // namespace
} // namespace ulvo
