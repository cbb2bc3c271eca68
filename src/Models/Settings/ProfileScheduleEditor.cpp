/*
 * Holds the logic behind the form for new schedules and the list of saved ones. A draft is
 * repaired when scenes or displays change, checked for its first problem, and then converted into
 * a stored trigger. Saved schedules are matched to their scene first, and the resulting state
 * drives the summary, the warning, the switch and the counts. Nothing is kept between calls: the
 * functions work on the lists handed to them and the built-in scenes, and only the repair step
 * changes an argument.
 */
#include "Models/Settings/ProfileScheduleEditor.h"

#include <algorithm>
#include <set>
#include <variant>

#include "Models/Schedules/ProfileScheduleRules.h"
#include "Models/Schedules/ProfileScheduleSummaryFormatter.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

struct ProfileScheduleDraftTriggerRow {
    ProfileScheduleDraftTrigger trigger;
    std::string_view raw;
    std::string_view label;
};

// One table ties each trigger to its raw text and its label, so both lookup directions agree. A
// new trigger needs a row here; without one it would get the first row's texts.
constexpr ProfileScheduleDraftTriggerRow profileScheduleDraftTriggerRows[] = {
    {ProfileScheduleDraftTrigger::daily, "daily", "매일 시각"},
    {ProfileScheduleDraftTrigger::wake, "wake", "잠자기 복귀"},
    {ProfileScheduleDraftTrigger::displayConnected, "displayConnected", "화면 연결"},
};

const ProfileScheduleDraftTriggerRow& profileScheduleDraftTriggerRow(ProfileScheduleDraftTrigger trigger) {
    for (const auto& row : profileScheduleDraftTriggerRows) {
        if (row.trigger == trigger) return row;
    }
    // Reached only by a value that has no row, which is then described as the daily trigger.
    return profileScheduleDraftTriggerRows[0];
}

bool scheduleSceneIsOffered(const std::string& sceneID, const std::vector<DisplayScene>& customScenes) {
    for (const auto& scene : ProfileScheduleEditor::safeScenes(customScenes)) {
        if (scene.id == sceneID) return true;
    }
    return false;
}

bool scheduleDisplayIsConnected(const std::string& identity, const std::vector<std::string>& connectedIdentities) {
    return std::find(connectedIdentities.begin(), connectedIdentities.end(), identity) != connectedIdentities.end();
}

} // namespace

std::string_view rawValue(ProfileScheduleDraftTrigger trigger) {
    return profileScheduleDraftTriggerRow(trigger).raw;
}

// The match is exact and case-sensitive: "wake" is found, while "Wake" or an empty text gives
// nothing.
std::optional<ProfileScheduleDraftTrigger> profileScheduleDraftTriggerFromRawValue(std::string_view rawValue) {
    for (const auto& row : profileScheduleDraftTriggerRows) {
        if (row.raw == rawValue) return row.trigger;
    }
    return std::nullopt;
}

std::string_view profileScheduleDraftTriggerLabel(ProfileScheduleDraftTrigger trigger) {
    return profileScheduleDraftTriggerRow(trigger).label;
}

namespace ProfileScheduleEditor {

// The id is resolved by the shared schedule rules, so the state shown here follows the same lookup
// order as the scene a schedule may run.
ProfileScheduleSceneState sceneState(const ProfileSchedule& schedule, const std::vector<DisplayScene>& customScenes) {
    auto scene = ProfileScheduleRules::scene(schedule.sceneID, customScenes);
    if (!scene) return {ProfileScheduleSceneStateKind::missing, std::nullopt};
    // An unsafe scene is still returned with its state, so that the summary can show its name.
    const auto kind = ProfileScheduleRules::isSafeToSchedule(*scene) ? ProfileScheduleSceneStateKind::runnable
                                                                     : ProfileScheduleSceneStateKind::unsafe;
    return {kind, std::move(scene)};
}

std::vector<DisplayScene> safeScenes(const std::vector<DisplayScene>& customScenes) {
    std::vector<DisplayScene> safe;
    // Looping over the addresses of the two lists walks built-in and custom scenes with the same
    // code, without copying either list.
    for (const auto* list : {&DisplayScene::builtIns(), &customScenes}) {
        for (const auto& scene : *list) {
            if (ProfileScheduleRules::isSafeToSchedule(scene)) safe.push_back(scene);
        }
    }
    return safe;
}

std::vector<ProfileSchedulePickerOption> sceneOptions(const std::vector<DisplayScene>& customScenes,
                                                      Language language) {
    std::vector<ProfileSchedulePickerOption> options;
    std::set<std::string> seen;
    for (const auto* list : {&DisplayScene::builtIns(), &customScenes}) {
        for (const auto& scene : *list) {
            // A mode hidden behind an earlier one of its id is never the one a schedule runs: a
            // custom "work" whose twin is built in must neither be offered nor block the built-in.
            if (!seen.insert(scene.id).second) continue;
            if (!ProfileScheduleRules::isSafeToSchedule(scene)) continue;
            options.push_back({scene.id, scene.displayName(language)});
        }
    }
    return options;
}

std::vector<ProfileSchedulePickerOption> displayOptions(const std::vector<ProfileScheduleDisplayChoice>& displays) {
    std::vector<ProfileSchedulePickerOption> options;
    std::set<std::string> seen;
    for (const auto& display : displays) {
        // Displays without an identity are left out, as an empty tag stands for no choice. The
        // insert both tests and records the identity, so a later display with the same one is
        // skipped.
        if (display.identityRawValue.empty() || !seen.insert(display.identityRawValue).second) continue;
        options.push_back({display.identityRawValue, display.label});
    }
    return options;
}

std::optional<std::string> validationMessage(const ProfileScheduleDraft& draft,
                                             const std::vector<DisplayScene>& customScenes,
                                             const std::vector<std::string>& connectedIdentities) {
    // A name made only of spaces or line breaks counts as missing. The draft itself is not trimmed
    // here.
    if (unicode::trimmingWhitespaceAndNewlines(draft.name).empty()) return std::string(missingNameMessage);
    if (!scheduleSceneIsOffered(draft.sceneID, customScenes)) return std::string(missingSceneMessage);
    // The display matters only for a connection trigger, so a daily or wake draft can be added
    // with no display chosen.
    if (draft.trigger == ProfileScheduleDraftTrigger::displayConnected &&
        (draft.displayIdentity.empty() || !scheduleDisplayIsConnected(draft.displayIdentity, connectedIdentities))) {
        return std::string(missingDisplayMessage);
    }
    return std::nullopt;
}

// Defined through the message, so the draft can be added exactly when there is no problem to show.
bool canAdd(const ProfileScheduleDraft& draft, const std::vector<DisplayScene>& customScenes,
            const std::vector<std::string>& connectedIdentities) {
    return !validationMessage(draft, customScenes, connectedIdentities).has_value();
}

// Performs no validation: a connection draft with an empty identity becomes a trigger with an
// empty identity, so check the draft with `canAdd` first.
ProfileSchedule::Trigger trigger(const ProfileScheduleDraft& draft) {
    switch (draft.trigger) {
    // Out-of-range times are pulled in here, for example 24:60 to 23:59, so the stored trigger
    // holds a valid time.
    case ProfileScheduleDraftTrigger::daily: return ProfileScheduleRules::clampedDailyTrigger(draft.hour, draft.minute);
    case ProfileScheduleDraftTrigger::wake: return ProfileSchedule::Wake{};
    case ProfileScheduleDraftTrigger::displayConnected: return ProfileSchedule::DisplayConnected{draft.displayIdentity};
    }
    // Reached only if the value is none of the listed enumerators.
    return ProfileSchedule::Wake{};
}

// Running it again with the same lists changes nothing more.
void normalizeSelection(ProfileScheduleDraft& draft, const std::vector<DisplayScene>& customScenes,
                        const std::vector<std::string>& connectedIdentities) {
    if (!scheduleSceneIsOffered(draft.sceneID, customScenes)) {
        const auto safe = safeScenes(customScenes);
        // The empty id left when no safe scene exists is read by validation as no scene chosen,
        // unless a scene has that id.
        draft.sceneID = safe.empty() ? std::string() : safe.front().id;
    }
    // The trigger kind is not consulted, so a daily draft also loses a display that has gone;
    // switching it to a connection trigger later cannot bring back a stale choice.
    if (!draft.displayIdentity.empty() && !scheduleDisplayIsConnected(draft.displayIdentity, connectedIdentities)) {
        draft.displayIdentity.clear();
    }
}

std::vector<std::string> sceneKeys(const std::vector<DisplayScene>& customScenes) {
    std::vector<std::string> keys;
    for (const auto* list : {&DisplayScene::builtIns(), &customScenes}) {
        for (const auto& scene : *list) {
            // A scene "work" without hardware actions gives "work:true"; recording one action
            // turns it into "work:false", so the list differs although the id stayed.
            keys.push_back(scene.id + ":" + (scene.hardwareActions.empty() ? "true" : "false"));
        }
    }
    return keys;
}

std::string summary(const ProfileSchedule& schedule, const ProfileScheduleSceneState& state, Language language,
                    const std::optional<std::string>& connectedDisplayName) {
    // Only a missing scene has no value here; an unsafe one keeps its own name, and its warning
    // comes from `problemText`.
    const std::string sceneName =
        state.scene ? state.scene->displayName(language) : localizedString(language, "삭제된 작업 모드");
    // The display name is passed on only for connection triggers. If it is absent there, the
    // formatter puts the text for a saved display in its place.
    const bool byConnection = std::holds_alternative<ProfileSchedule::DisplayConnected>(schedule.trigger);
    return ProfileScheduleSummaryFormatter::summary(schedule, sceneName, language,
                                                    byConnection ? connectedDisplayName : std::nullopt);
}

std::optional<std::string> problemText(ProfileScheduleSceneStateKind kind) {
    switch (kind) {
    case ProfileScheduleSceneStateKind::runnable: return std::nullopt;
    case ProfileScheduleSceneStateKind::unsafe:
        return std::string("하드웨어 동작이 포함된 작업 모드 · 일정은 실행되지 않음");
    case ProfileScheduleSceneStateKind::missing: return std::string("작업 모드가 삭제됨 · 일정은 실행되지 않음");
    }
    return std::nullopt;
}

// For a schedule that cannot run, the switch works while it is on; once turned off it stays locked
// until the scene is runnable again.
bool switchEnabled(ProfileScheduleSceneStateKind kind, bool isEnabled) {
    return kind == ProfileScheduleSceneStateKind::runnable || isEnabled;
}

std::string toggleAccessibilityLabel(const std::string& name, Language language) {
    return language == Language::english ? "Enable schedule " + name : name + " 일정 사용";
}

std::string deleteAccessibilityLabel(const std::string& name, const std::string& summary, Language language) {
    return language == Language::english ? "Delete schedule " + name + ", " + summary : name + " 일정 삭제, " + summary;
}

// With one runnable schedule, one whose scene was deleted and one disabled, the result is 1 active
// and 1 problem.
Counts counts(const std::vector<ProfileSchedule>& schedules, const std::vector<DisplayScene>& customScenes) {
    Counts result;
    for (const auto& schedule : schedules) {
        if (!schedule.isEnabled) continue;
        // Missing and unsafe scenes are counted together as problems, since neither kind will run.
        if (sceneState(schedule, customScenes).kind == ProfileScheduleSceneStateKind::runnable) {
            ++result.active;
        } else {
            ++result.problems;
        }
    }
    return result;
}

// English uses the same wording for one as for many, so 1 reads "1 active" and needs no singular
// form.
std::string disclosureTitle(std::int64_t activeCount, Language language) {
    const auto count = std::to_string(activeCount);
    return language == Language::english ? "Profile schedules & system triggers · " + count + " active"
                                         : "프로필 일정·시스템 트리거 · " + count + "개 켜짐";
}

} // namespace ProfileScheduleEditor

} // namespace ulvo
