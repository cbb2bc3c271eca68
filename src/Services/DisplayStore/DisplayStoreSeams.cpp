// Operations of the store's schedules and scenes facets that the operations built so far call.
// They are not built yet and say so where a user asked for them (a hot key, a button) instead of
// pretending to succeed.

#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

namespace {

constexpr std::string_view seamNotBuiltStatus = "이 기능은 아직 준비 중입니다.";

} // namespace

// Not built yet: the schedule timer, schedules and scenes on every visible display. Automatic
// callers (refresh, timers) get nothing done; a user's request is answered with the status line.
void DisplayStore::reconcileProfileScheduleTimer() {}
void DisplayStore::evaluateProfileSchedules(const ProfileScheduleEvent&, std::optional<Date>) {}
void DisplayStore::applySceneToVisibleDisplays(const DisplayScene&) {
    reportStatus(seamNotBuiltStatus);
}

} // namespace ulvo
