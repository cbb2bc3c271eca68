// A display's software colour: where it is saved, the interface's preview and commit, the undo
// value each change records, the transfer-table writes every colour feature goes through, and
// deleting a saved value.

#include "Services/DisplayStore/SoftwareColor.h"

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

constexpr std::string_view colorAdjustmentChangeKind = "색상 조정";
constexpr std::string_view colorAdjustmentAppliedStatus = "색상 조정 적용됨";
constexpr std::string_view colorAdjustmentSavedWhileCorrectionOffStatus =
    "색감 값 저장됨 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";

} // namespace

SoftwareColor::SoftwareColor(DisplayStoreCore& store, SoftwareColorFacets facets) : store_(store), facets_(facets) {}

DisplayStoreState& SoftwareColor::state() const {
    return store_.publishedState();
}

std::string SoftwareColor::colorAdjustmentStorageKey(const DisplaySnapshot& display) const {
    // Follows the displays: a look-alike monitor arriving or leaving changes the key of the others.
    return facets_.directory.adjustmentKeying(display).storageKey;
}

std::optional<std::string> SoftwareColor::colorAdjustmentStorageKey(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    return colorAdjustmentStorageKey(*display);
}

ColorAdjustment SoftwareColor::colorAdjustment(DisplayID displayID) const {
    const auto key = colorAdjustmentStorageKey(displayID);
    if (!key) {
        return ColorAdjustment();
    }
    const auto& saved = state().colorAdjustments.value();
    const auto found = saved.find(*key);
    return found == saved.end() ? ColorAdjustment() : found->second;
}

void SoftwareColor::updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) {
    const auto found = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto identity = DisplayIdentity::of(display);
    const auto key = colorAdjustmentStorageKey(display);

    auto adjustments = state().colorAdjustments.value();
    const auto saved = adjustments.find(key);
    ColorAdjustment adjustment = saved == adjustments.end() ? ColorAdjustment() : saved->second;
    if (mutate) {
        mutate(adjustment);
    }
    adjustment = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);

    // Before the edit, so that the undo value is the adjustment as it was. Every commit counts as
    // a change, also one that leaves the value as it was: it is saved, written and offered for
    // undo like any other.
    recordUndoAndActivate(display);

    adjustments[key] = adjustment;
    DisplayStoreCore::publishIfChanged(state().colorAdjustments, std::move(adjustments));
    const bool preferencesSaved = store_.saveColorAdjustments();

    // The value is stored before the screen is written and stays stored when the write fails:
    // the next refresh or commit writes it again.
    if (!writeColorAdjustment(adjustment, displayID, identity, preferencesSaved)) {
        return;
    }
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, std::string(colorAdjustmentChangeKind),
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

void SoftwareColor::previewColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) {
    if (!facets_.directory.displaySnapshot(displayID)) {
        return;
    }
    auto adjustment = colorAdjustment(displayID);
    if (mutate) {
        mutate(adjustment);
    }
    adjustment = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);
    if (!state().softwareColorCorrectionEnabled.value()) {
        adjustment = ColorAdjustment();
    }
    (void)applyTemporaryColorAdjustment(adjustment, displayID);
}

void SoftwareColor::recordUndoAndActivate(const DisplaySnapshot& display) {
    const auto recovery = facets_.directory.recoveryIdentity(display);
    const auto key = colorAdjustmentStorageKey(display);
    const auto& adjustments = state().colorAdjustments.value();
    const auto previous = adjustments.find(key);

    auto& effects = *facets_.colorEffects;
    // Only the latest change of a display can be undone.
    effects.recordUndoValue(recovery.rawValue, previous == adjustments.end()
                                                   ? PreviousAdjustment::none()
                                                   : PreviousAdjustment::of(previous->second));
    // A change ends a suspension or a stock comparison of the display.
    effects.activate(recovery);
}

bool SoftwareColor::applyColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                                         const std::optional<DisplayIdentity>& identity) {
    return writeColorAdjustment(adjustment, displayID, identity, true);
}

bool SoftwareColor::writeColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                                         const std::optional<DisplayIdentity>& identity, bool preferencesSaved) {
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    const ColorAdjustment effective = correctionEnabled ? adjustment : ColorAdjustment();
    if (const auto error = store_.dependencies().gammaController->apply(effective, displayID)) {
        // The tracker keeps the signature of what the display still shows.
        store_.reportStatus(error->description(), preferencesSaved);
        return false;
    }
    if (identity) {
        facets_.colorEffects->recordWrittenColor(displayID, identity->rawValue, effective);
    } else {
        facets_.colorEffects->noteTablesLoaded(displayID, effective == ColorAdjustment());
    }
    store_.reportStatus(correctionEnabled ? colorAdjustmentAppliedStatus : colorAdjustmentSavedWhileCorrectionOffStatus,
                        preferencesSaved);
    return true;
}

bool SoftwareColor::applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) {
    if (const auto error = store_.dependencies().gammaController->apply(adjustment, displayID)) {
        store_.reportStatus(error->description());
        return false;
    }
    // No tracker follows a preview or a dimming: the history must know the port shows them.
    facets_.colorEffects->noteTablesLoaded(displayID, adjustment == ColorAdjustment());
    return true;
}

void SoftwareColor::clearSavedAdjustment(DisplayID displayID) {
    const auto found = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto identity = DisplayIdentity::of(display);
    // The value being deleted becomes the one that an undo brings back.
    recordUndoAndActivate(display);

    auto adjustments = state().colorAdjustments.value();
    adjustments.erase(colorAdjustmentStorageKey(display));
    DisplayStoreCore::publishIfChanged(state().colorAdjustments, std::move(adjustments));
    const bool preferencesSaved = store_.saveColorAdjustments();
    facets_.colorEffects->forgetAppliedSignaturesOf(identity);

    // The value stays deleted when the neutral write fails; its failure text is what the user sees.
    if (!applyColorAdjustment(ColorAdjustment(), displayID, identity)) {
        return;
    }
    store_.reportStatus("이 디스플레이의 저장 색상값 삭제됨", preferencesSaved);
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, "저장 색상값 삭제",
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

} // namespace ulvo
