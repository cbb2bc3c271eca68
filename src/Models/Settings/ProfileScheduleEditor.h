#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"

namespace ulvo {

// The kind of trigger a new schedule is being drafted with.
enum class ProfileScheduleDraftTrigger { daily, wake, displayConnected };

inline constexpr std::array<ProfileScheduleDraftTrigger, 3> profileScheduleDraftTriggerAllCases{
    ProfileScheduleDraftTrigger::daily, ProfileScheduleDraftTrigger::wake,
    ProfileScheduleDraftTrigger::displayConnected};

std::string_view rawValue(ProfileScheduleDraftTrigger trigger);
std::optional<ProfileScheduleDraftTrigger> profileScheduleDraftTriggerFromRawValue(std::string_view rawValue);
// The Korean label of the trigger picker: "매일 시각", "잠자기 복귀", "화면 연결".
std::string_view profileScheduleDraftTriggerLabel(ProfileScheduleDraftTrigger trigger);

// The settings window's draft of a new profile schedule. Empty ids mean "nothing chosen".
struct ProfileScheduleDraft {
    std::string name;
    std::string sceneID;
    ProfileScheduleDraftTrigger trigger = ProfileScheduleDraftTrigger::daily;
    // The time of a daily trigger, in the user's time zone.
    int hour = 0;
    int minute = 0;
    // The `DisplayIdentity` raw value of a display-connected trigger.
    std::string displayIdentity;
    bool operator==(const ProfileScheduleDraft&) const = default;
};

// Whether a saved schedule can run its work mode: `runnable` (the mode exists and carries software
// colour only), `unsafe` (the mode records hardware actions) or `missing` (no mode has its id).
enum class ProfileScheduleSceneStateKind { runnable, unsafe, missing };

struct ProfileScheduleSceneState {
    ProfileScheduleSceneStateKind kind = ProfileScheduleSceneStateKind::missing;
    // The work mode found (none for `missing`).
    std::optional<DisplayScene> scene;
};

// One option of a picker: the value it stands for and its text. Tags of one picker are unique.
struct ProfileSchedulePickerOption {
    std::string tag;
    std::string label;
    bool operator==(const ProfileSchedulePickerOption&) const = default;
};

// A connected display as the editor offers it: its identity raw value and the name to show.
struct ProfileScheduleDisplayChoice {
    std::string identityRawValue;
    std::string label;
};

// The rules of the profile-schedule editor. A schedule's work mode is the first of the built-in
// work modes followed by `customScenes` with its id, so a built-in mode wins over a custom one
// that shares its id. Only modes without hardware actions may drive a schedule. Pure; any thread.
namespace ProfileScheduleEditor {

// Korean messages of the draft's first problem, in the order they are checked.
inline constexpr const char* missingNameMessage = "일정 이름을 입력하세요.";
inline constexpr const char* missingSceneMessage = "실행할 작업 모드를 선택하세요.";
inline constexpr const char* missingDisplayMessage = "연결 화면을 선택하세요.";

ProfileScheduleSceneState sceneState(const ProfileSchedule& schedule, const std::vector<DisplayScene>& customScenes);
// The built-in modes then the custom ones, keeping those without hardware actions.
std::vector<DisplayScene> safeScenes(const std::vector<DisplayScene>& customScenes);

// The work-mode picker: one option per safe mode id (the first mode of an id names it).
std::vector<ProfileSchedulePickerOption> sceneOptions(const std::vector<DisplayScene>& customScenes, Language language);
// The display picker after its "화면 선택" placeholder (tag ""): one option per distinct identity,
// named by the first display that has it. Two displays that cannot be told apart are one choice:
// either would save the same identity.
std::vector<ProfileSchedulePickerOption> displayOptions(const std::vector<ProfileScheduleDisplayChoice>& displays);

// The draft's first problem (a Korean message), or none when it can be added.
std::optional<std::string> validationMessage(const ProfileScheduleDraft& draft,
                                             const std::vector<DisplayScene>& customScenes,
                                             const std::vector<std::string>& connectedIdentities);
bool canAdd(const ProfileScheduleDraft& draft, const std::vector<DisplayScene>& customScenes,
            const std::vector<std::string>& connectedIdentities);
// The trigger the draft stands for.
ProfileSchedule::Trigger trigger(const ProfileScheduleDraft& draft);

// Repairs the draft after the work modes or the displays changed: a work mode that is no longer
// offered becomes the first safe mode (or none); a display no longer connected becomes none. The
// name, the trigger kind and the time stay.
void normalizeSelection(ProfileScheduleDraft& draft, const std::vector<DisplayScene>& customScenes,
                        const std::vector<std::string>& connectedIdentities);
// One key per work mode (id and whether it is safe), built-in first: a change of this list (not a
// rename) asks for the repair above.
std::vector<std::string> sceneKeys(const std::vector<DisplayScene>& customScenes);

// The row's one-line summary: the mode's name ("삭제된 작업 모드" when missing) and the trigger.
std::string summary(const ProfileSchedule& schedule, const ProfileScheduleSceneState& state, Language language,
                    const std::optional<std::string>& connectedDisplayName);
// The Korean warning of a schedule that will not run, or none for a runnable one.
std::optional<std::string> problemText(ProfileScheduleSceneStateKind kind);
// A schedule that cannot run may be switched off but not on again.
bool switchEnabled(ProfileScheduleSceneStateKind kind, bool isEnabled);
std::string toggleAccessibilityLabel(const std::string& name, Language language);
std::string deleteAccessibilityLabel(const std::string& name, const std::string& summary, Language language);

// The enabled schedules that will run and those that cannot; a disabled schedule counts in neither.
struct Counts {
    std::int64_t active = 0;
    std::int64_t problems = 0;
    bool operator==(const Counts&) const = default;
};
Counts counts(const std::vector<ProfileSchedule>& schedules, const std::vector<DisplayScene>& customScenes);
// "프로필 일정·시스템 트리거 · 2개 켜짐" / "Profile schedules & system triggers · 2 active".
std::string disclosureTitle(std::int64_t activeCount, Language language);

} // namespace ProfileScheduleEditor

} // namespace ulvo
