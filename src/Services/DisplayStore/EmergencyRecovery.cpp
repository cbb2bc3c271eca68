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
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/RecentChanges.h"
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

EmergencyRecovery::EmergencyRecovery(DisplayStore& store) : store_(store) {}

DisplayStoreState& EmergencyRecovery::state() const {
    return store_.publishedState();
}

bool EmergencyRecovery::recoverDisplaysToSafeState() {
    auto& recentChanges = store_.recentChanges();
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
    store_.displayLab().cancelInFlightRequests();
    store_.mediaKeys().cancelDeferredDDCAdjustmentsForEmergencyRecovery();
    disableAutomaticEffects();
    EmergencyRecoveryOutcome outcome;
    outcome.comparisonsEnded = store_.colorRecovery().cancelAllTemporaryNeutralComparisons();
    recentChanges.clearRecentChangeRecoveryPrompt(std::nullopt);

    const auto lang = store_.language();
    const ColorAdjustment neutral;
    std::vector<DisplaySnapshot> restored;
    // A copy: the writes below republish state the list lives in.
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    for (const auto& display : displays) {
        const auto identity = DisplayIdentity::of(display);
        const auto recovery = store_.displayDirectory().recoveryIdentity(display);
        store_.softwareColor().recordUndoAndActivate(display);

        if (store_.softwareColor().applyColorAdjustment(neutral, display.id, identity)) {
            auto adjustments = state().colorAdjustments.value();
            adjustments[store_.softwareColor().colorAdjustmentStorageKey(display)] = neutral;
            DisplayStore::publishIfChanged(state().colorAdjustments, std::move(adjustments));
            store_.colorEffectState().activate(recovery);
            ++outcome.restoredColorCount;
            restored.push_back(display);
        } else {
            outcome.failures.push_back(EmergencyRecoveryOutcome::colorFailure(store_.displayLabel(display), lang));
        }

        // Brightness is asked for whether or not the colour could be written.
        if (display.hardwareBrightness) {
            store_.displayBrightness().requestRecoveryHardwareBrightness(display.id);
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
        if (store_.monitorControls().setDDCControl(DDCVCPCode::brightness, rawValue, display.id,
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
    DisplayStore::publishIfChanged(state.autoApplyEnabled, false);
    DisplayStore::publishIfChanged(state.adaptiveBrightnessEnabled, false);
    DisplayStore::publishIfChanged(state.softwareDimmingFallbackEnabled, false);
    store_.displayBrightness().restoreAllSoftwareDimmingFallbacks();

    // Every schedule and assignment is kept as the user made it, only switched off.
    auto schedules = state.profileSchedules.value();
    for (auto& schedule : schedules) {
        schedule.isEnabled = false;
    }
    DisplayStore::publishIfChanged(state.profileSchedules, std::move(schedules));
    auto assignments = state.sdrHDRColorProfileAssignments.value();
    for (auto& assignment : assignments) {
        assignment.isEnabled = false;
    }
    DisplayStore::publishIfChanged(state.sdrHDRColorProfileAssignments, std::move(assignments));

    // Automatic brightness starts afresh when it is switched on again.
    store_.displayBrightness().forgetAdaptiveBrightnessTarget();
    store_.profileScheduler().reconcileTimer();
}

} // namespace ulvo
