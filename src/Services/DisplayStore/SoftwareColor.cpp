// A display's software colour: where it is saved, the interface's preview and commit, the undo
// value each change records, the transfer-table writes every colour feature goes through, and
// deleting a saved value.

#include "Services/DisplayStore/SoftwareColor.h"

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Platform/Shared/BoundedPrivateLock.h"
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
    const DisplaySnapshot display = *found;
    ColorAdjustment adjustment = colorAdjustment(displayID);
    if (mutate) {
        mutate(adjustment);
    }
    adjustment = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);

    // Every commit counts as a change, also one that leaves the value as it was: it is saved,
    // written and offered for undo like any other.
    const auto result = commitSavedColorChanges({{display, adjustment}});
    if (!result.saved) {
        // A drag previews on the screen before it commits: the screen goes back to what is saved,
        // and the refusal stays the status message.
        (void)restoreSavedColor(state().colorAdjustments.value(), {display});
        return;
    }
    if (result.written.empty()) {
        return;
    }
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, std::string(colorAdjustmentChangeKind),
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

SoftwareColor::SavedColorChangeResult SoftwareColor::commitSavedColorChanges(
    const std::vector<SavedColorChange>& changes) {
    // The reservation and the journal entry that may follow share the request's one bound.
    platform::LockWaitBudget lockWait;
    const auto reservation = store_.reservePreferencesSave();
    if (!reservation) {
        return {};
    }
    const auto savedBefore = state().colorAdjustments.value();
    for (const auto& change : changes) {
        // Before the edit, so that the undo value is the adjustment as it was.
        recordUndoAndActivate(change.display);
        // The key is computed after the earlier displays were stored: storing one can change how
        // its look-alike siblings are keyed.
        auto adjustments = state().colorAdjustments.value();
        const auto key = colorAdjustmentStorageKey(change.display);
        if (change.saved) {
            adjustments[key] = *change.saved;
        } else {
            adjustments.erase(key);
        }
        DisplayStoreCore::publishIfChanged(state().colorAdjustments, std::move(adjustments));
    }
    if (!store_.saveColorAdjustments(*reservation)) {
        // Nothing was written yet: the published values go back to what is saved, and the save
        // failure stays the status message.
        DisplayStoreCore::publishIfChanged(state().colorAdjustments, savedBefore);
        return {};
    }
    SavedColorChangeResult result;
    result.saved = true;
    for (const auto& change : changes) {
        const auto identity = DisplayIdentity::of(change.display);
        if (!change.saved) {
            facets_.colorEffects->forgetAppliedSignaturesOf(identity);
        }
        // The value stays saved when the write fails: the next refresh or commit writes it again.
        if (writeColorAdjustment(change.saved.value_or(ColorAdjustment()), change.display.id, identity, true)) {
            result.written.push_back(change.display);
        } else {
            result.failed.push_back(change.display);
        }
    }
    return result;
}

std::vector<DisplaySnapshot> SoftwareColor::restoreSavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                                              const std::vector<DisplaySnapshot>& displays) {
    DisplayStoreCore::publishIfChanged(state().colorAdjustments, savedBefore);
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    std::vector<DisplaySnapshot> failed;
    for (const auto& display : displays) {
        const auto saved = savedBefore.find(colorAdjustmentStorageKey(display));
        const ColorAdjustment shown =
            correctionEnabled && saved != savedBefore.end() ? saved->second : ColorAdjustment();
        if (store_.dependencies().gammaController->apply(shown, display.id)) {
            failed.push_back(display);
            continue;
        }
        facets_.colorEffects->recordWrittenColor(display.id, DisplayIdentity::of(display).rawValue, shown);
    }
    return failed;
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
    const DisplaySnapshot display = *found;
    // The value being deleted becomes the one that an undo brings back. It stays deleted when
    // the neutral write fails; the write's failure text is what the user sees.
    const auto result = commitSavedColorChanges({{display, std::nullopt}});
    if (!result.saved || result.written.empty()) {
        return;
    }
    store_.reportStatus("이 디스플레이의 저장 색상값 삭제됨", true);
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, "저장 색상값 삭제",
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

} // namespace ulvo
