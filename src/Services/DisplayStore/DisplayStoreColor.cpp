// A display's software colour: where it is saved, the interface's preview and commit, the undo
// value each change records, the transfer-table writes every colour feature goes through, and
// deleting a saved value.

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

namespace {

constexpr std::string_view colorAdjustmentChangeKind = "색상 조정";
constexpr std::string_view colorAdjustmentAppliedStatus = "색상 조정 적용됨";
constexpr std::string_view colorAdjustmentSavedWhileCorrectionOffStatus =
    "색감 값 저장됨 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";

} // namespace

std::string DisplayStore::colorAdjustmentStorageKey(const DisplaySnapshot& display) const {
    // Never cached: a look-alike monitor arriving or leaving changes the key of the others.
    return DisplayAdjustmentKeying::decision(display, state_.displays.value(), state_.colorAdjustments.value())
        .storageKey;
}

std::optional<std::string> DisplayStore::colorAdjustmentStorageKey(DisplayID displayID) const {
    const auto* display = displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    return colorAdjustmentStorageKey(*display);
}

ColorAdjustment DisplayStore::colorAdjustment(DisplayID displayID) const {
    const auto key = colorAdjustmentStorageKey(displayID);
    if (!key) {
        return ColorAdjustment();
    }
    const auto& saved = state_.colorAdjustments.value();
    const auto found = saved.find(*key);
    return found == saved.end() ? ColorAdjustment() : found->second;
}

void DisplayStore::updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) {
    const auto found = visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto identity = DisplayIdentity::of(display);
    const auto key = colorAdjustmentStorageKey(display);

    auto adjustments = state_.colorAdjustments.value();
    const auto saved = adjustments.find(key);
    const ColorAdjustment before = saved == adjustments.end() ? ColorAdjustment() : saved->second;
    ColorAdjustment adjustment = before;
    if (mutate) {
        mutate(adjustment);
    }
    adjustment = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);

    // Before the edit, so that the undo value is the adjustment as it was. A commit that leaves
    // the adjustment as it is (the same value again, a step stopped at the end of its range) keeps
    // the undo value of the last real change: recording it would make undo a no-op and lose that
    // change's way back. The effect still becomes active, as the value is written again below.
    if (adjustment == before) {
        const auto recovery = recoveryIdentity(display);
        internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::active, recovery);
        auto snapshots = state_.recoverySnapshots.value();
        snapshots[recovery.rawValue] = internals_.effectRecoveryState.snapshot(recovery);
        publishIfChanged(state_.recoverySnapshots, std::move(snapshots));
    } else {
        recordUndoAndActivate(display);
    }

    adjustments[key] = adjustment;
    publishIfChanged(state_.colorAdjustments, std::move(adjustments));
    internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
    const bool preferencesSaved = savePreferences();

    // The value is stored before the screen is written and stays stored when the write fails:
    // the next refresh or commit writes it again.
    if (!writeColorAdjustment(adjustment, displayID, identity, preferencesSaved)) {
        return;
    }
    recentChanges_->publishRecentChangeRecoveryPrompt({display}, std::string(colorAdjustmentChangeKind),
                                                      QuillaneRecoveryJournalStatus::applied, std::nullopt);
}

void DisplayStore::previewColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) {
    if (!displaySnapshot(displayID)) {
        return;
    }
    auto adjustment = colorAdjustment(displayID);
    if (mutate) {
        mutate(adjustment);
    }
    adjustment = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);
    if (!state_.softwareColorCorrectionEnabled.value()) {
        adjustment = ColorAdjustment();
    }
    (void)applyTemporaryColorAdjustment(adjustment, displayID);
}

void DisplayStore::recordUndoAndActivate(const DisplaySnapshot& display) {
    const auto recovery = recoveryIdentity(display);
    const auto key = colorAdjustmentStorageKey(display);
    const auto& adjustments = state_.colorAdjustments.value();
    const auto previous = adjustments.find(key);

    auto& recoveryState = internals_.effectRecoveryState;
    // Only the latest change of a display can be undone.
    recoveryState.undoByDisplayIdentity[recovery.rawValue] = previous == adjustments.end()
                                                                 ? QuillanePreviousAdjustment::none()
                                                                 : QuillanePreviousAdjustment::of(previous->second);
    // A change ends a suspension or a stock comparison of the display.
    recoveryState.setMode(QuillaneEffectRecoveryMode::active, recovery);

    auto snapshots = state_.recoverySnapshots.value();
    snapshots[recovery.rawValue] = recoveryState.snapshot(recovery);
    publishIfChanged(state_.recoverySnapshots, std::move(snapshots));
}

bool DisplayStore::applyColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                                        const std::optional<DisplayIdentity>& identity) {
    return writeColorAdjustment(adjustment, displayID, identity, true);
}

bool DisplayStore::writeColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                                        const std::optional<DisplayIdentity>& identity, bool preferencesSaved) {
    const bool correctionEnabled = state_.softwareColorCorrectionEnabled.value();
    const ColorAdjustment effective = correctionEnabled ? adjustment : ColorAdjustment();
    if (const auto error = dependencies_.gammaController->apply(effective, displayID)) {
        // The tracker keeps the signature of what the display still shows.
        reportStatus(error->description(), preferencesSaved);
        return false;
    }
    if (identity) {
        internals_.autoApplyTracker.appliedSignatures[displayInstanceKey(identity->rawValue, displayID)] =
            stableApplySignature(effective);
    }
    internals_.displayMonitorHistory.noteTablesLoaded(displayID, effective == ColorAdjustment());
    reportStatus(correctionEnabled ? colorAdjustmentAppliedStatus : colorAdjustmentSavedWhileCorrectionOffStatus,
                 preferencesSaved);
    return true;
}

bool DisplayStore::applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) {
    if (const auto error = dependencies_.gammaController->apply(adjustment, displayID)) {
        reportStatus(error->description());
        return false;
    }
    // No tracker follows a preview or a dimming: the history must know the port shows them.
    internals_.displayMonitorHistory.noteTablesLoaded(displayID, adjustment == ColorAdjustment());
    return true;
}

void DisplayStore::clearSavedAdjustment(DisplayID displayID) {
    const auto found = visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto identity = DisplayIdentity::of(display);
    // The value being deleted becomes the one that an undo brings back.
    recordUndoAndActivate(display);

    auto adjustments = state_.colorAdjustments.value();
    adjustments.erase(colorAdjustmentStorageKey(display));
    publishIfChanged(state_.colorAdjustments, std::move(adjustments));
    internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
    const bool preferencesSaved = savePreferences();
    internals_.autoApplyTracker.clear(identity);

    // The value stays deleted when the neutral write fails; its failure text is what the user sees.
    if (!applyColorAdjustment(ColorAdjustment(), displayID, identity)) {
        return;
    }
    reportStatus("이 디스플레이의 저장 색상값 삭제됨", preferencesSaved);
    recentChanges_->publishRecentChangeRecoveryPrompt({display}, "저장 색상값 삭제",
                                                      QuillaneRecoveryJournalStatus::applied, std::nullopt);
}

} // namespace ulvo
