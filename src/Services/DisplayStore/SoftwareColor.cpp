// A display's software colour: where it is saved, the interface's preview and commit, the undo
// value each change records, the transfer-table writes every colour feature goes through, and
// deleting a saved value.

#include "Services/DisplayStore/SoftwareColor.h"

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Models/Scenes/SceneStatusText.h"
#include "Foundation/TextJoining.h"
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
// `adjustments` with `value` saved under `key`, or nothing saved there.
std::map<std::string, ColorAdjustment> withValue(std::map<std::string, ColorAdjustment> adjustments,
                                                 const std::string& key, const std::optional<ColorAdjustment>& value) {
    if (value) {
        adjustments[key] = *value;
    } else {
        adjustments.erase(key);
    }
    return adjustments;
}

// Followed by the displays that still show the colour that was not saved.
constexpr std::string_view notSetBackHead = "저장하지 못한 색을 되돌리지 못한 디스플레이";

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
    // The save and the journal entry of a refusal share the request's one lock bound.
    platform::LockWaitBudget lockWait;
    // The edit is made to the value as stored when the change is saved: a slider changes its one
    // field, and what another process saved in the others stays.
    const auto edit = [mutate](const std::optional<ColorAdjustment>& stored) -> std::optional<ColorAdjustment> {
        ColorAdjustment adjustment = stored.value_or(ColorAdjustment());
        if (mutate) {
            mutate(adjustment);
        }
        return ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);
    };

    // Every commit counts as a change, also one that leaves the value as it was: it is saved,
    // written and offered for undo like any other.
    const auto result = commitSavedColorChanges({{display, std::nullopt, edit}});
    if (!result.saved) {
        refuseUnsavedChange(std::string(colorAdjustmentChangeKind), display, result);
        return;
    }
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, std::string(colorAdjustmentChangeKind),
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

void SoftwareColor::refuseUnsavedChange(const std::string& kind, const DisplaySnapshot& display,
                                        const SavedColorChangeResult& result) {
    // A drag previews on the screen before it commits: the screen goes back to what is saved, and
    // the refusal stays the status message.
    (void)restoreSavedColor(state().colorAdjustments.value(), {display});
    auto& recentChanges = *facets_.recentChanges;
    recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked, kind, state().statusMessage.value(),
                                             result.refusalJournalDetail,
                                             recentChanges.recoveryJournalTargets(std::vector<DisplaySnapshot>{display}));
}

SoftwareColor::SavedColorChangeResult SoftwareColor::commitSavedColorChanges(
    const std::vector<SavedColorChange>& changes) {
    // The reservation and the journal entry that may follow share the request's one bound.
    platform::LockWaitBudget lockWait;
    const auto reservation = store_.reservePreferencesSave();
    if (!reservation) {
        SavedColorChangeResult refused;
        refused.refusalJournalDetail = SceneStatusText::unsavedChangeJournalDetail;
        return refused;
    }
    // What is stored now: the reservation has read it, and nobody else saves until this is saved.
    const auto savedBefore = state().colorAdjustments.value();
    std::vector<std::optional<ColorAdjustment>> values;
    for (const auto& change : changes) {
        // The key is computed after the earlier displays were stored: storing one can change how
        // its look-alike siblings are keyed.
        const auto& current = state().colorAdjustments.value();
        const auto stored = current.find(colorAdjustmentStorageKey(change.display));
        const auto value = change.edit ? change.edit(stored == current.end() ? std::nullopt
                                                                             : std::optional(stored->second))
                                       : change.saved;
        // Before the edit, so that the undo value is the adjustment as it was.
        recordUndoAndActivate(change.display);
        DisplayStoreCore::publishIfChanged(state().colorAdjustments,
                                           withValue(state().colorAdjustments.value(),
                                                     colorAdjustmentStorageKey(change.display), value));
        values.push_back(value);
    }
    if (!store_.saveColorAdjustments(*reservation)) {
        // Nothing was written yet: the published values go back to what is saved, and the save
        // failure stays the status message.
        DisplayStoreCore::publishIfChanged(state().colorAdjustments, savedBefore);
        SavedColorChangeResult unsaved;
        unsaved.refusalJournalDetail = SceneStatusText::unsavedChangeJournalDetail;
        return unsaved;
    }
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    SavedColorChangeResult result;
    std::vector<SceneStatusText::UnshownDisplay> unshown;
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const auto& display = changes[index].display;
        const ColorAdjustment effective =
            correctionEnabled ? values[index].value_or(ColorAdjustment()) : ColorAdjustment();
        if (const auto error = store_.dependencies().gammaController->apply(effective, display.id)) {
            // The tracker keeps the signature of what the display still shows.
            unshown.push_back({store_.displayLabel(display), error->description()});
            result.failed.push_back(display);
            continue;
        }
        const auto identity = DisplayIdentity::of(display);
        if (!values[index]) {
            facets_.colorEffects->forgetAppliedSignaturesOf(identity);
        }
        facets_.colorEffects->recordWrittenColor(display.id, identity.rawValue, effective);
        result.written.push_back(display);
    }
    if (unshown.empty()) {
        result.saved = true;
        store_.reportStatus(correctionEnabled ? colorAdjustmentAppliedStatus
                                              : colorAdjustmentSavedWhileCorrectionOffStatus);
        return result;
    }
    // A colour that no screen took is not kept: the displays whose tables failed get their saved
    // values back, under the same reservation, so the file says what the screens show.
    auto setBack = state().colorAdjustments.value();
    for (const auto& display : result.failed) {
        const auto key = colorAdjustmentStorageKey(display);
        const auto before = savedBefore.find(key);
        setBack = withValue(setBack, key,
                            before == savedBefore.end() ? std::nullopt : std::optional(before->second));
    }
    DisplayStoreCore::publishIfChanged(state().colorAdjustments, std::move(setBack));
    const bool setBackSaved = store_.saveColorAdjustments(*reservation);
    auto text = SceneStatusText::unshownColorChange(unshown, store_.language());
    // Should even that save fail, the status line says that the new values stay saved.
    if (!setBackSaved) text += " · " + state().statusMessage.value();
    store_.assignStatusMessage(std::move(text));
    result.saved = !result.written.empty();
    if (!result.saved) result.refusalJournalDetail = SceneStatusText::unshownChangeJournalDetail;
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

std::string SoftwareColor::setBackUnsavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                               const std::vector<DisplaySnapshot>& displays) {
    const auto notSetBack = restoreSavedColor(savedBefore, displays);
    if (notSetBack.empty()) return {};
    std::vector<std::string> labels;
    for (const auto& display : notSetBack) labels.push_back(store_.displayLabel(display));
    return " · " + localizedString(store_.language(), notSetBackHead) + ": " + joinedTexts(labels, ", ");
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
    platform::LockWaitBudget lockWait;
    // The value being deleted becomes the one that an undo brings back. It stays saved when the
    // neutral write fails; the write's failure text is what the user sees.
    const auto result = commitSavedColorChanges({{display, std::nullopt}});
    if (!result.saved) {
        refuseUnsavedChange("저장 색상값 삭제", display, result);
        return;
    }
    store_.reportStatus("이 디스플레이의 저장 색상값 삭제됨", true);
    facets_.recentChanges->publishRecentChangeRecoveryPrompt({display}, "저장 색상값 삭제",
                                                             RecoveryJournalStatus::applied, std::nullopt);
}

} // namespace ulvo
