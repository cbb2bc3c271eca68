// After every refresh phase the per-display state is brought in line with the displays now
// visible: what still belongs to the same monitor on the same connection stays, what belongs to a
// vanished display goes, and what a changed connection made stale is invalidated.

#include <map>
#include <set>
#include <string>

#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayRefresh/DisplayHardwareChangeDetection.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Foundation/KeepEntries.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/Displays/DisplaySelectionRestorer.h"

namespace ulvo {

namespace {

// Renames the map's keys by `moves` (old key -> new key). A value already under the new key
// stays, and the old one goes with the move: it was superseded. True when something changed.
template <typename Map>
bool moveReconciledKeys(Map& map, const std::map<std::string, std::string>& moves) {
    bool moved = false;
    for (const auto& [from, to] : moves) {
        const auto found = map.find(from);
        if (found == map.end()) {
            continue;
        }
        if (!map.contains(to)) {
            map.emplace(to, found->second);
        }
        map.erase(from);
        moved = true;
    }
    return moved;
}

} // namespace

std::map<DisplayID, DDCCapabilityCacheKey> DisplayStore::currentHardwareKeysByDisplayID() const {
    std::map<DisplayID, DDCCapabilityCacheKey> keys;
    for (const auto& display : state_.displays.value()) {
        keys.emplace(display.id, DDCCapabilityCacheKey{DisplayIdentity::of(display).rawValue,
                                                       DDCCapabilityCacheKey::connectionFingerprintFor(display)});
    }
    return keys;
}

void DisplayStore::reconcileDisplayRefreshState(const ColorProfileRefreshUpdate& profileUpdate) {
    // First, so that every key computed below is the one the values live under from now on.
    moveLookAlikeValuesFromPositionsToPorts();
    const auto& displays = state_.displays.value();
    std::set<std::string> visibleInstanceKeys;
    std::set<std::string> visibleAdjustmentKeys;
    std::set<std::string> recoveryRawValues;
    std::set<DisplayID> visibleDisplayIDs;
    for (const auto& display : displays) {
        visibleDisplayIDs.insert(display.id);
        visibleInstanceKeys.insert(displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id));
        const auto recovery = displayDirectory_->recoveryIdentity(display);
        visibleAdjustmentKeys.insert(displayInstanceKey(recovery.rawValue, display.id));
        recoveryRawValues.insert(recovery.rawValue);
    }

    auto observations = state_.colorPathLabObservations.value();
    if (keepEntries(observations, [&](const auto& entry) {
            return visibleDisplayIDs.contains(entry.first) &&
                   visibleInstanceKeys.contains(entry.second.displayInstanceKey);
        })) {
        publishIfChanged(state_.colorPathLabObservations, std::move(observations));
    }

    // Asked at every refresh: an output may start or stop taking tables (another program let go
    // of its colour control) without leaving the list.
    std::map<DisplayID, std::string> withoutColorTables;
    if (dependencies_.gammaController) {
        for (const auto& display : displays) {
            if (auto reason = dependencies_.gammaController->softwareColorUnavailableReason(display.id)) {
                withoutColorTables.emplace(display.id, std::move(*reason));
            }
        }
    }
    publishIfChanged(state_.softwareColorUnavailableReasons, std::move(withoutColorTables));

    pruneDDCSessionEvidenceForVisibleDisplays();
    reconcileTemporaryNeutralComparisons(visibleAdjustmentKeys);
    colorEffectState_->followVisibleDisplays(displays, visibleInstanceKeys, recoveryRawValues);
    suspendEffectOfReturningDisplays(visibleInstanceKeys);
    colorEffectState_->publishSnapshotsOfVisibleDisplays();

    switch (profileUpdate.kind) {
    case ColorProfileRefreshUpdate::Kind::synchronize:
        syncColorProfileStatesForVisibleDisplays(profileUpdate.intent);
        break;
    case ColorProfileRefreshUpdate::Kind::pruneOnly:
        pruneColorProfileStatesForVisibleDisplays();
        pruneDisplayStateObservationCaches();
        break;
    case ColorProfileRefreshUpdate::Kind::adopt: {
        std::map<DisplayID, DisplayColorProfileState> adopted;
        const auto& current = state_.colorProfileStates.value();
        for (const auto& [displayID, profileState] : profileUpdate.states) {
            if (!visibleDisplayIDs.contains(displayID)) {
                continue;
            }
            // A state read on the main thread after this read started (a profile switch's
            // read-back) is newer than what this read found: the older read is dropped.
            const auto kept = current.find(displayID);
            if (colorProfiles_->readOnMainSinceFullReadStarted(displayID) && kept != current.end()) {
                adopted.emplace(displayID, kept->second);
                continue;
            }
            adopted.emplace(displayID, profileState);
        }
        for (const auto& entry : adopted) {
            diagnosticReports_->rememberDiagnosticPrivacyTokens(entry.second);
        }
        publishIfChanged(state_.colorProfileStates, adopted);
        pruneDisplayStateObservationCaches();
        // The marks of displays just read go, unless another profile notice came in while the
        // read was under way.
        if (internals_.externalProfileChangeSequence == internals_.externalProfileChangeSequenceAtRefreshStart) {
            auto marks = state_.displayIDsWithExternalProfileChange.value();
            for (const auto& entry : adopted) {
                marks.erase(entry.first);
            }
            publishIfChanged(state_.displayIDsWithExternalProfileChange, std::move(marks));
        }
        for (const auto& entry : adopted) {
            readDisplayColorSpaceName(entry.first);
        }
        break;
    }
    }

    restoreSelectionAfterDisplayRefresh();
}

void DisplayStore::moveLookAlikeValuesFromPositionsToPorts() {
    const auto& displays = state_.displays.value();
    const auto moves = DisplayAdjustmentKeying::positionKeyMoves(displays, state_.colorAdjustments.value());
    const auto aliasMoves = DisplayIdentityDescriptorBuilder::positionAliasKeyMoves(displays);
    auto colors = state_.colorAdjustments.value();
    auto advanced = state_.advancedColorAdjustmentsByDisplayIdentity.value();
    auto aliases = state_.displayAliasesByKey.value();
    const bool colorsMoved = moveReconciledKeys(colors, moves);
    const bool advancedMoved = moveReconciledKeys(advanced, moves);
    const bool aliasesMoved = moveReconciledKeys(aliases, aliasMoves);
    if (!colorsMoved && !advancedMoved && !aliasesMoved) {
        return;
    }
    publishIfChanged(state_.colorAdjustments, std::move(colors));
    publishIfChanged(state_.advancedColorAdjustmentsByDisplayIdentity, std::move(advanced));
    publishIfChanged(state_.displayAliasesByKey, std::move(aliases));
    // A failed save keeps the moved values published; the next save carries them.
    saveColorAdjustments();
}

void DisplayStore::suspendEffectOfReturningDisplays(const std::set<std::string>& visibleInstanceKeys) {
    auto& previous = internals_.reconciledVisibleInstanceKeys;
    // At start-up nothing is known of what the screens show yet: only a later return counts.
    // With auto-apply on, the refresh writes the saved colour again; with software colour off it
    // writes neutral output, which is what the store shows then anyway.
    const bool refreshWritesColor = state_.autoApplyEnabled.value() || !state_.softwareColorCorrectionEnabled.value();
    if (previous && !refreshWritesColor) {
        const auto& adjustments = state_.colorAdjustments.value();
        for (const auto& display : state_.displays.value()) {
            if (previous->contains(displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id))) {
                continue;
            }
            const auto saved = adjustments.find(softwareColor_->colorAdjustmentStorageKey(display));
            if (saved == adjustments.end() || saved->second == ColorAdjustment()) {
                continue;
            }
            colorEffectState_->setMode(EffectRecoveryMode::suspended, displayDirectory_->recoveryIdentity(display));
        }
    }
    previous = visibleInstanceKeys;
}

void DisplayStore::pruneDDCSessionEvidenceForVisibleDisplays() {
    const auto currentKeys = currentHardwareKeysByDisplayID();
    auto* connectionAware = dynamic_cast<DDCConnectionAwareWriting*>(dependencies_.ddcController.get());

    DisplayHardwareChangeInput input;
    for (const auto& display : state_.displays.value()) {
        input.visibleDisplayIDs.insert(display.id);
    }
    input.currentKeys = currentKeys;
    input.recordedKeys = monitorControls_->recordedConnectionKeys();
    input.recordedTokens = monitorControls_->recordedConnectionTokens();
    input.probeRequestKeys = monitorControls_->runningProbeKeys();
    // Media-key work admitted for a monitor that is no longer under its number makes that number
    // a changed display too; the work itself is pruned at the end.
    input.mediaKeyWork = mediaKeys_->pendingWork();
    input.connectionAware = connectionAware != nullptr;
    input.isTokenCurrent = [connectionAware](const DDCConnectionToken& token) {
        return connectionAware != nullptr && connectionAware->isConnectionTokenCurrent(token);
    };

    const auto decision = decideDisplayHardwareChanges(input);
    monitorControls_->recordConnectionKeys(currentKeys);
    for (const auto& invalidation : decision.invalidations) {
        invalidateDisplayScopedHardwareState(invalidation.displayID, invalidation.invalidatePhysicalConnection);
    }
    for (const DisplayID displayID : decision.connectionResets) {
        resetPhysicalDisplayConnection(displayID);
    }
    monitorControls_->keepConnectionTokens(decision.survivingTokens);
    monitorControls_->pruneEvidence(currentKeys);
    mediaKeys_->pruneAdjustmentsForCurrentDisplayKeys();
}

void DisplayStore::invalidateDisplayScopedHardwareState(DisplayID displayID, bool invalidatePhysicalConnection) {
    monitorControls_->forgetEvidenceOf(displayID);
    mediaKeys_->discardAdjustments(displayID);
    if (invalidatePhysicalConnection) {
        resetPhysicalDisplayConnection(displayID);
    }
}

void DisplayStore::resetPhysicalDisplayConnection(DisplayID displayID) {
    // Every transaction started under the old hot-plug epoch now fails its epoch check.
    dependencies_.ddcController->invalidateConnectionTokens();
    if (const auto backlight =
            std::dynamic_pointer_cast<BacklightBrightnessController>(dependencies_.brightnessController)) {
        // Always a new generation, also with nothing cached: a service being resolved for the
        // old connection at this moment must not be cached.
        backlight->backlightCache()->dropBacklight(displayID);
    }
}

void DisplayStore::reconcileTemporaryNeutralComparisons(const std::set<std::string>& visibleInstanceKeys) {
    std::vector<std::string> stale;
    for (const auto& [rawValue, session] : colorRecovery_->comparisonSessions()) {
        if (!visibleInstanceKeys.contains(displayInstanceKey(session.identity.rawValue, session.displayID))) {
            stale.push_back(rawValue);
        }
    }
    if (stale.empty()) {
        return;
    }
    for (const auto& rawValue : stale) {
        const auto session = colorRecovery_->comparisonSessions().at(rawValue);
        for (const auto& tokenID : session.tokenIDs) {
            colorRecovery_->comparisonTokens().erase(tokenID);
        }
        colorRecovery_->comparisonSessions().erase(rawValue);
        colorEffectState_->setMode(session.previousMode, session.identity);
    }
    reportStatus("비교하던 디스플레이 연결이 바뀌어 임시 비교를 종료했습니다");
}

void DisplayStore::syncColorProfileStatesForVisibleDisplays(RefreshIntent intent) {
    pruneColorProfileStatesForVisibleDisplays();
    pruneDisplayStateObservationCaches();
    const auto displays = state_.displays.value();
    for (const auto& display : displays) {
        if (intent == RefreshIntent::passiveViewAppearance && state_.colorProfileStates.value().contains(display.id)) {
            continue;
        }
        colorProfiles_->syncColorProfileState(display.id);
    }
}

void DisplayStore::pruneColorProfileStatesForVisibleDisplays() {
    auto states = state_.colorProfileStates.value();
    for (const auto& entry : states) {
        diagnosticReports_->rememberDiagnosticPrivacyTokens(entry.second);
    }
    std::set<DisplayID> visible;
    for (const auto& display : state_.displays.value()) {
        visible.insert(display.id);
    }
    keepEntries(states, [&](const auto& entry) { return visible.contains(entry.first); });
    publishIfChanged(state_.colorProfileStates, std::move(states));
}

void DisplayStore::pruneDisplayStateObservationCaches() {
    std::set<DisplayID> visible;
    for (const auto& display : state_.displays.value()) {
        visible.insert(display.id);
    }
    auto marks = state_.displayIDsWithExternalProfileChange.value();
    if (std::erase_if(marks, [&](DisplayID displayID) { return !visible.contains(displayID); }) > 0) {
        publishIfChanged(state_.displayIDsWithExternalProfileChange, std::move(marks));
    }
    auto names = state_.displayColorSpaceNames.value();
    if (keepEntries(names, [&](const auto& entry) { return visible.contains(entry.first); })) {
        publishIfChanged(state_.displayColorSpaceNames, std::move(names));
    }
}

void DisplayStore::restoreSelectionAfterDisplayRefresh() {
    const auto choice = DisplaySelectionRestorer::restore(state_.selectedDisplayID.value(), state_.displays.value(),
                                                          internals_.preferences.lastSelectedDisplayIdentity);
    // Only a fallback taken while no identity was saved may become the saved selection; a saved
    // display that is merely away keeps its claim.
    if (choice.shouldPersistSelection) {
        setSelectedDisplayID(choice.selectedDisplayID);
    } else {
        selectDisplayWithoutSaving(choice.selectedDisplayID);
    }
}

} // namespace ulvo
