#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorOutput/AutoApplyTracker.h"
#include "Models/ColorOutput/DisplayMonitorHistory.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/EffectRecoveryState.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"

namespace ulvo {

class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
struct ColorAdjustment;
struct DisplaySnapshot;

// The other owners ColorEffectState calls.
struct ColorEffectStateFacets {
    DisplayStoreDirectoryOperations& directory;
};

// What the display store knows of the software colour each display shows: the effect mode and
// undo value of each display (by its recovery identity), the colour last written to each display
// instance (so a refresh may skip a display that already shows its saved colour), and which
// monitor each display number showed (so tables left for another monitor are cleared).
//
// The recovery snapshots the views show stay in the store's published state; this owner
// publishes them. Nothing here is saved. Owned by the store, which it never outlives; main thread
// only.
class ColorEffectState final : public DisplayStoreColorEffectOperations {
public:
    ColorEffectState(DisplayStoreCore& store, ColorEffectStateFacets facets);
    ColorEffectState(const ColorEffectState&) = delete;
    ColorEffectState& operator=(const ColorEffectState&) = delete;

    // ---- Effect modes and undo values ----

    // The display's effect mode: active unless a mode was set.
    EffectRecoveryMode mode(const std::string& recoveryRawValue) const override;
    EffectRecoverySnapshot snapshot(const DisplayIdentity& recovery) const override;
    // Sets the mode without publishing; the caller publishes once after its changes.
    void setMode(EffectRecoveryMode mode, const DisplayIdentity& recovery);
    // Sets the mode and publishes the snapshots of the visible displays.
    void switchMode(EffectRecoveryMode mode, const DisplayIdentity& recovery) override;
    // The display's effect becomes active, and its snapshot is published; the other displays'
    // published snapshots stay as they are.
    void activate(const DisplayIdentity& recovery) override;
    // The value an undo of the display's latest change brings back; nothing when there is no
    // change to undo.
    std::optional<PreviousAdjustment> undoValue(const std::string& recoveryRawValue) const override;
    // Only the latest change of a display can be undone: `previous` replaces an older value.
    void recordUndoValue(const std::string& recoveryRawValue, const PreviousAdjustment& previous) override;
    void forgetUndoValue(const std::string& recoveryRawValue) override;
    // Forgets every mode and undo value (the configuration was replaced); publishes nothing.
    void forgetModesAndUndoValues() override;
    // Publishes the recovery snapshot of each visible display (keyed by its recovery identity).
    void publishSnapshotsOfVisibleDisplays() override;

    // ---- What the screens show ----

    // The signature of what was last written to the display instance, if anything.
    std::optional<std::string> appliedSignature(const std::string& instanceKey) const override;
    bool hasAppliedSignature(const std::string& instanceKey) const override;
    void recordAppliedSignature(const std::string& instanceKey, std::string signature) override;
    // A saved colour (or neutral) written to a display: its instance now shows `shown`, and the
    // display number's monitor history notes whether the tables are neutral.
    void recordWrittenColor(DisplayID displayID, const std::string& identityRawValue,
                            const ColorAdjustment& shown) override;
    // Forgets what was written to every instance of the identity, so the next refresh writes it.
    void forgetAppliedSignaturesOf(const DisplayIdentity& identity) override;
    // Forgets what was written anywhere, so the next refresh writes every display.
    void forgetAppliedSignatures() override;
    // Tables were loaded into the display that no signature follows (a preview, a dimming).
    void noteTablesLoaded(DisplayID displayID, bool neutral) override;
    // The display number still shows tables left for the monitor before; the next refresh clears them.
    void markTablesLeftForAnotherMonitor(DisplayID displayID) override;
    // The display numbers under which another monitor appeared since the last call, each with
    // whether the monitor before may have left this run's tables; they are then forgotten.
    std::map<DisplayID, bool> takeMonitorChanges();

    // ---- After a refresh ----

    // Brings everything in line with the displays visible now: the monitor history first takes
    // what was written to each instance it still knows, then the instances and identities no
    // longer visible are forgotten.
    void followVisibleDisplays(const std::vector<DisplaySnapshot>& displays,
                               const std::set<std::string>& visibleInstanceKeys,
                               const std::set<std::string>& recoveryRawValues);

private:
    // Store tests seed and read the modes, undo values and applied signatures directly.
    friend struct DisplayStoreTestAccess;

    DisplayStoreCore& store_;
    ColorEffectStateFacets facets_;
    EffectRecoveryState recovery_;
    AutoApplyTracker appliedOutputs_;
    DisplayMonitorHistory monitorHistory_;
};

} // namespace ulvo
