// Operations that belong to the store's colour, scenes, automation and recovery facets, which the
// operations built so far call. The simple ones work already; the others are not built yet and
// say so where a user asked for them (a hot key, a button) instead of pretending to succeed.

#include <algorithm>
#include <variant>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"

namespace ulvo {

namespace {

constexpr std::string_view seamNotBuiltStatus = "이 기능은 아직 준비 중입니다.";

} // namespace

bool DisplayStore::syncColorProfileState(DisplayID displayID) {
    const auto& displays = state_.displays.value();
    const auto display = std::find_if(displays.begin(), displays.end(), [displayID](const DisplaySnapshot& candidate) {
        return candidate.id == displayID;
    });
    if (display == displays.end()) {
        return false;
    }
    const auto result = dependencies_.colorProfileManager->profileState(*display);
    DisplayColorProfileState profileState;
    profileState.displayID = displayID;
    const bool succeeded = std::holds_alternative<DisplayColorProfileState>(result);
    if (succeeded) {
        profileState = std::get<DisplayColorProfileState>(result);
    } else {
        profileState.message = std::get<ColorProfileError>(result).errorDescription();
    }
    rememberDiagnosticPrivacyTokens(profileState);
    auto states = state_.colorProfileStates.value();
    states[displayID] = profileState;
    publishIfChanged(state_.colorProfileStates, std::move(states));
    readDisplayColorSpaceName(displayID);
    return succeeded;
}

// Not built yet: the schedule timer, schedules, SDR/HDR switching, scenes and the emergency
// recovery. Automatic callers (refresh, timers) get nothing done; a user's request is answered
// with the status line.
void DisplayStore::reconcileProfileScheduleTimer() {}
void DisplayStore::evaluateProfileSchedules(const ProfileScheduleEvent&, std::optional<Date>) {}
void DisplayStore::applySDRHDRAutoProfileSwitches() {}
void DisplayStore::applySceneToVisibleDisplays(const DisplayScene&) {
    reportStatus(seamNotBuiltStatus);
}
void DisplayStore::recoverDisplaysToSafeState() {
    reportStatus(seamNotBuiltStatus);
}

} // namespace ulvo
