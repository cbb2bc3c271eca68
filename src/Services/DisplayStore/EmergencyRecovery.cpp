// Emergency recovery: one step that puts every connected display back into a safe state,
// whatever a user, a preset, a schedule or an automatic effect did before. It first stops all
// pending and automatic work that could write over its result, then writes neutral software
// colour to each display and asks for half brightness where brightness can be controlled. Undo
// takes back only the software colour; brightness and the switched-off automatic effects stay.

#include "Services/DisplayStore/EmergencyRecovery.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/RecoveryJournal/EmergencyRecoveryOutcome.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

namespace {

constexpr std::string_view emergencyRecoveryJournalTitle = "비상 복구";
constexpr std::string_view emergencyRecoveryJournalDetail =
    "화면 색감은 즉시 복구했고, 모니터 밝기는 조절할 수 있는 화면에만 안전하게 요청했습니다. "
    "자동 적용·자동 밝기·프로필 일정·SDR/HDR 자동 전환은 다시 켤 때까지 껐습니다. "
    "되돌리기는 Ulvo 화면 색감만 이전 값으로 되돌립니다.";
constexpr std::string_view emergencyRecoveryNoDisplayDetail = "복구할 활성 화면을 찾지 못했습니다.";
// A fraction of each control's range: bright enough to read, dark enough not to dazzle.
constexpr double emergencyRecoveryDDCBrightnessFraction = 0.5;

} // namespace

EmergencyRecovery::EmergencyRecovery(DisplayStoreCore& store, EmergencyRecoveryFacets facets)
    : store_(store), facets_(facets) {}

DisplayStoreState& EmergencyRecovery::state() const {
    return store_.publishedState();
}

bool EmergencyRecovery::recoverDisplaysToSafeState() {
    auto& recentChanges = facets_.recentChanges;
    if (state().displays.value().empty()) {
        const auto text = DisplayControlError::noActiveDisplays().description();
        store_.reportStatus(text);
        recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked,
                                                 std::string(emergencyRecoveryJournalTitle), text,
                                                 std::string(emergencyRecoveryNoDisplayDetail),
                                                 recentChanges.recoveryJournalTargets(std::vector<DisplaySnapshot>{}));
        return false;
    }

    // Stop everything that could write over the result: verified lab writes started against the
    // old gate generation are cancelled when they reach the gate.
    store_.dependencies().gammaController->invalidatePendingOperations();
    facets_.lab.cancelInFlightRequests();
    facets_.mediaKeys.cancelDeferredDDCAdjustmentsForEmergencyRecovery();
    disableAutomaticEffects();
    EmergencyRecoveryOutcome outcome;
    outcome.comparisonsEnded = facets_.colorRecovery.cancelAllTemporaryNeutralComparisons();
    recentChanges.clearRecentChangeRecoveryPrompt(std::nullopt);

    const auto lang = store_.language();
    const ColorAdjustment neutral;
    std::vector<DisplaySnapshot> restored;
    // A copy: the writes below republish state the list lives in.
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    for (const auto& display : displays) {
        const auto identity = DisplayIdentity::of(display);
        const auto recovery = facets_.directory.recoveryIdentity(display);
        facets_.softwareColor.recordUndoAndActivate(display);

        if (facets_.softwareColor.applyColorAdjustment(neutral, display.id, identity)) {
            auto adjustments = state().colorAdjustments.value();
            adjustments[facets_.softwareColor.colorAdjustmentStorageKey(display)] = neutral;
            DisplayStoreCore::publishIfChanged(state().colorAdjustments, std::move(adjustments));
            facets_.colorEffects.activate(recovery);
            ++outcome.restoredColorCount;
            restored.push_back(display);
        } else {
            outcome.failures.push_back(EmergencyRecoveryOutcome::colorFailure(store_.displayLabel(display), lang));
        }

        // Brightness is asked for whether or not the colour could be written.
        if (display.hardwareBrightness) {
            facets_.brightness.requestRecoveryHardwareBrightness(display.id);
            ++outcome.builtInBrightnessRequestCount;
        }
        const auto& ddcSnapshots = state().ddcSnapshots.value();
        const auto snapshot = ddcSnapshots.find(display.id);
        if (snapshot == ddcSnapshots.end()) {
            continue;
        }
        const auto brightness = snapshot->second.values.find(DDCVCPCode::brightness);
        if (brightness == snapshot->second.values.end() || brightness->second.maximum == 0) {
            continue;
        }
        // Submitted, not awaited: a monitor that does not answer costs only its own time-out.
        const auto rawValue = brightness->second.scaledValue(emergencyRecoveryDDCBrightnessFraction);
        if (facets_.monitors.setDDCControl(DDCVCPCode::brightness, rawValue, display.id,
                                           DDCWriteRequestKind::emergencyRecovery)) {
            ++outcome.ddcBrightnessRequestCount;
        } else {
            outcome.failures.push_back(EmergencyRecoveryOutcome::ddcRefusal(store_.displayLabel(display), lang));
        }
    }

    // One save carries the restored colour and the switched-off automatic effects.
    const bool saved = store_.saveColorAdjustments();
    // A failed save has just posted why; it stays visible after the outcome, so that a change
    // kept only in memory is not reported as done (the next successful save carries it).
    const std::string saveFailure = saved ? std::string() : " · " + state().statusMessage.value();

    // Replaces the texts the steps above posted (a write's own error, a pending DDC write).
    store_.assignStatusMessage(outcome.statusMessage(lang) + saveFailure);
    const auto journalStatus = outcome.journalStatus();
    if (!restored.empty()) {
        recentChanges.publishRecentChangeRecoveryPrompt(restored, std::string(emergencyRecoveryJournalTitle),
                                                        journalStatus, std::string(emergencyRecoveryJournalDetail));
    } else {
        // The journal keeps its texts in Korean and translates them where it is shown.
        recentChanges.appendRecoveryJournalEntry(journalStatus, std::string(emergencyRecoveryJournalTitle),
                                                 outcome.statusMessage(Language::korean),
                                                 std::string(emergencyRecoveryJournalDetail),
                                                 recentChanges.recoveryJournalTargets(state().displays.value()));
    }
    return journalStatus != RecoveryJournalStatus::blocked;
}

void EmergencyRecovery::disableAutomaticEffects() {
    auto& state = this->state();
    DisplayStoreCore::publishIfChanged(state.autoApplyEnabled, false);
    DisplayStoreCore::publishIfChanged(state.adaptiveBrightnessEnabled, false);
    DisplayStoreCore::publishIfChanged(state.softwareDimmingFallbackEnabled, false);
    facets_.brightness.restoreAllSoftwareDimmingFallbacks();

    // Every schedule and assignment is kept as the user made it, only switched off.
    auto schedules = state.profileSchedules.value();
    for (auto& schedule : schedules) {
        schedule.isEnabled = false;
    }
    DisplayStoreCore::publishIfChanged(state.profileSchedules, std::move(schedules));
    auto assignments = state.sdrHDRColorProfileAssignments.value();
    for (auto& assignment : assignments) {
        assignment.isEnabled = false;
    }
    DisplayStoreCore::publishIfChanged(state.sdrHDRColorProfileAssignments, std::move(assignments));

    // Automatic brightness starts afresh when it is switched on again.
    facets_.brightness.forgetAdaptiveBrightnessTarget();
    facets_.schedules.reconcileTimer();
}

} // namespace ulvo
