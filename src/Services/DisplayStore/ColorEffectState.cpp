/*
 * Keeps three records about software colour: effect modes with undo values, the signature last
 * written to each display instance, and the monitor history of each display number. Changes to
 * modes reach the views only through the publishing methods, which copy snapshots from the private
 * record into the store's published state. Colour writes feed the signatures and the history
 * together. After a refresh, the history observes the displays first, and then the other two
 * records drop what is no longer visible.
 */
#include "Services/DisplayStore/ColorEffectState.h"

#include <utility>

#include "Models/ColorAdjustment.h"
#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplaySnapshot.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

ColorEffectState::ColorEffectState(DisplayStoreCore& store, ColorEffectStateFacets facets)
    : store_(store), facets_(facets) {}

EffectRecoveryMode ColorEffectState::mode(const std::string& recoveryRawValue) const {
    const auto found = recovery_.modesByDisplayIdentity.find(recoveryRawValue);
    // Uses find because a lookup must not add an entry; a display without one counts as active.
    return found == recovery_.modesByDisplayIdentity.end() ? EffectRecoveryMode::active : found->second;
}

EffectRecoverySnapshot ColorEffectState::snapshot(const DisplayIdentity& recovery) const {
    return recovery_.snapshot(recovery);
}

void ColorEffectState::setMode(EffectRecoveryMode mode, const DisplayIdentity& recovery) {
    recovery_.setMode(mode, recovery);
}

void ColorEffectState::switchMode(EffectRecoveryMode mode, const DisplayIdentity& recovery) {
    // The mode must be set before publishing, since the snapshots are built from this record.
    recovery_.setMode(mode, recovery);
    publishSnapshotsOfVisibleDisplays();
}

void ColorEffectState::activate(const DisplayIdentity& recovery) {
    recovery_.setMode(EffectRecoveryMode::active, recovery);
    auto& state = store_.publishedState();
    // Works on a copy of the published map and replaces one entry. A mode set for another display
    // without publishing therefore stays unpublished here, unlike in switchMode, which rebuilds
    // the map.
    auto snapshots = state.recoverySnapshots.value();
    snapshots[recovery.rawValue] = recovery_.snapshot(recovery);
    DisplayStoreCore::publishIfChanged(state.recoverySnapshots, std::move(snapshots));
}

std::optional<PreviousAdjustment> ColorEffectState::undoValue(const std::string& recoveryRawValue) const {
    const auto found = recovery_.undoByDisplayIdentity.find(recoveryRawValue);
    if (found == recovery_.undoByDisplayIdentity.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ColorEffectState::recordUndoValue(const std::string& recoveryRawValue, const PreviousAdjustment& previous) {
    recovery_.undoByDisplayIdentity.insert_or_assign(recoveryRawValue, previous);
}

void ColorEffectState::forgetUndoValue(const std::string& recoveryRawValue) {
    recovery_.undoByDisplayIdentity.erase(recoveryRawValue);
}

void ColorEffectState::forgetModesAndUndoValues() {
    // Replaces the whole record, so modes and undo values go together. The published snapshots
    // still show the old state until a publishing method runs.
    recovery_ = EffectRecoveryState();
}

void ColorEffectState::publishSnapshotsOfVisibleDisplays() {
    auto& state = store_.publishedState();
    // Starts from an empty map, so entries of displays that are gone disappear from the published
    // state. Displays sharing a recovery identity share one entry.
    std::map<std::string, EffectRecoverySnapshot> snapshots;
    for (const auto& display : state.displays.value()) {
        const auto identity = facets_.directory.recoveryIdentity(display);
        snapshots[identity.rawValue] = recovery_.snapshot(identity);
    }
    DisplayStoreCore::publishIfChanged(state.recoverySnapshots, std::move(snapshots));
}

std::optional<std::string> ColorEffectState::appliedSignature(const std::string& instanceKey) const {
    const auto found = appliedOutputs_.appliedSignatures.find(instanceKey);
    if (found == appliedOutputs_.appliedSignatures.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool ColorEffectState::hasAppliedSignature(const std::string& instanceKey) const {
    return appliedOutputs_.appliedSignatures.contains(instanceKey);
}

void ColorEffectState::recordAppliedSignature(const std::string& instanceKey, std::string signature) {
    appliedOutputs_.appliedSignatures.insert_or_assign(instanceKey, std::move(signature));
}

void ColorEffectState::recordWrittenColor(DisplayID displayID, const std::string& identityRawValue,
                                          const ColorAdjustment& shown) {
    // The two records use different keys: the signature belongs to identity and number together,
    // the history to the number alone. A colour equal to a default ColorAdjustment is noted as
    // neutral.
    recordAppliedSignature(displayInstanceKey(identityRawValue, displayID), stableApplySignature(shown));
    monitorHistory_.noteTablesLoaded(displayID, shown == ColorAdjustment());
}

void ColorEffectState::forgetAppliedSignaturesOf(const DisplayIdentity& identity) {
    appliedOutputs_.clear(identity);
}

void ColorEffectState::forgetAppliedSignatures() {
    appliedOutputs_.appliedSignatures.clear();
}

void ColorEffectState::noteTablesLoaded(DisplayID displayID, bool neutral) {
    // Touches only the history. A signature recorded earlier stays, so the instance still counts
    // as showing that colour until its signature is forgotten or replaced.
    monitorHistory_.noteTablesLoaded(displayID, neutral);
}

void ColorEffectState::markTablesLeftForAnotherMonitor(DisplayID displayID) {
    // Overwrites a false already noted for this number, so the next takeMonitorChanges reports
    // that tables may have been left.
    monitorHistory_.changedDisplayIDs[displayID] = true;
}

std::map<DisplayID, bool> ColorEffectState::takeMonitorChanges() {
    return monitorHistory_.takeChanges();
}

void ColorEffectState::followVisibleDisplays(const std::vector<DisplaySnapshot>& displays,
                                             const std::set<std::string>& visibleInstanceKeys,
                                             const std::set<std::string>& recoveryRawValues) {
    // Before the tracker forgets the instances that are gone: what this run wrote to them tells
    // whether a monitor arriving later under their numbers may find those tables.
    monitorHistory_.observe(displays, appliedOutputs_);
    // Signatures are kept by instance key and modes by recovery identity, so each record is
    // trimmed with its own set; swapping the sets would drop entries of displays still visible.
    appliedOutputs_.reconcileVisibleInstances(visibleInstanceKeys);
    recovery_.reconcileVisibleIdentities(recoveryRawValues);
}

} // namespace ulvo
