// Operations that belong to the store's colour, scenes, automation and recovery facets, which the
// operations built so far call. The simple ones work already; the others are not built yet and
// say so where a user asked for them (a hot key, a button) instead of pretending to succeed.

#include <algorithm>
#include <variant>

#include "Models/DisplayAdjustmentKeying.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

namespace ulvo {

namespace {

constexpr std::string_view seamNotBuiltStatus = "이 기능은 아직 준비 중입니다.";

} // namespace

ColorAdjustment DisplayStore::colorAdjustment(DisplayID displayID) const {
    const auto& displays = state_.displays.value();
    const auto display = std::find_if(displays.begin(), displays.end(), [displayID](const DisplaySnapshot& candidate) {
        return candidate.id == displayID;
    });
    if (display == displays.end()) {
        return ColorAdjustment();
    }
    const auto& saved = state_.colorAdjustments.value();
    const auto key = DisplayAdjustmentKeying::decision(*display, displays, saved).storageKey;
    const auto found = saved.find(key);
    return found == saved.end() ? ColorAdjustment() : found->second;
}

bool DisplayStore::applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) {
    if (const auto error = dependencies_.gammaController->apply(adjustment, displayID)) {
        reportStatus(error->description());
        return false;
    }
    return true;
}

void DisplayStore::appendRecoveryJournalEntry(const QuillaneRecoveryJournalEntry& entry) {
    const auto journal = state_.recoveryJournal.value().appending(entry);
    if (const auto saved = dependencies_.recoveryJournalStore->save(journal)) {
        publishIfChanged(state_.recoveryJournal, *saved);
    }
}

// Not built yet: the schedule timer, schedules, output handling after a refresh, scenes and the
// emergency recovery. Automatic callers (refresh, timers) get nothing done; a user's request is
// answered with the status line.
void DisplayStore::reconcileProfileScheduleTimer() {}
void DisplayStore::evaluateProfileSchedules(const ProfileScheduleEvent&, std::optional<Date>) {}
void DisplayStore::applySavedAdjustmentsIfNeeded(RefreshIntent) {}
void DisplayStore::applyNeutralColorOutputForDisabledCorrection() {}
void DisplayStore::applyAdaptiveBrightnessFromBuiltInDisplay() {}
void DisplayStore::applySceneToVisibleDisplays(const DisplayScene&) {
    reportStatus(seamNotBuiltStatus);
}
void DisplayStore::recoverDisplaysToSafeState() {
    reportStatus(seamNotBuiltStatus);
}

} // namespace ulvo
