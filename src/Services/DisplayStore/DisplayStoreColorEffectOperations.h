#pragma once

#include <optional>
#include <string>

#include "Models/EffectRecoveryState.h"

namespace ulvo {

struct DisplayIdentity;

// The bookkeeping of software colour effects as the store's owners use it: each display's effect
// mode, its undo value and what was last written to it. The colour effect state implements it.
// Main thread only.
class DisplayStoreColorEffectOperations {
public:
    virtual ~DisplayStoreColorEffectOperations() = default;
    // The display's effect becomes active, and its snapshot is published; the other displays'
    // published snapshots stay as they are.
    virtual void activate(const DisplayIdentity& recovery) = 0;

    // Forgets what was written anywhere, so the next refresh writes every display.
    virtual void forgetAppliedSignatures() = 0;
    // Forgets every mode and undo value (the configuration was replaced); publishes nothing.
    virtual void forgetModesAndUndoValues() = 0;
    // Publishes the recovery snapshot of each visible display (keyed by its recovery identity).
    virtual void publishSnapshotsOfVisibleDisplays() = 0;
    virtual void recordAppliedSignature(const std::string& instanceKey, std::string signature) = 0;
    // The display's effect mode: active unless a mode was set.
    virtual EffectRecoveryMode mode(const std::string& recoveryRawValue) const = 0;
    virtual EffectRecoverySnapshot snapshot(const DisplayIdentity& recovery) const = 0;
    // Sets the mode and publishes the snapshots of the visible displays.
    virtual void switchMode(EffectRecoveryMode mode, const DisplayIdentity& recovery) = 0;
    virtual void forgetUndoValue(const std::string& recoveryRawValue) = 0;
    // The value an undo of the display's latest change brings back; nothing when there is no
    // change to undo.
    virtual std::optional<PreviousAdjustment> undoValue(const std::string& recoveryRawValue) const = 0;
    // The signature of what was last written to the display instance, if anything.
    virtual std::optional<std::string> appliedSignature(const std::string& instanceKey) const = 0;
    // Forgets what was written to every instance of the identity, so the next refresh writes it.
    virtual void forgetAppliedSignaturesOf(const DisplayIdentity& identity) = 0;
    virtual bool hasAppliedSignature(const std::string& instanceKey) const = 0;
    // The display number still shows tables left for the monitor before; the next refresh clears them.
    virtual void markTablesLeftForAnotherMonitor(DisplayID displayID) = 0;
    // Tables were loaded into the display that no signature follows (a preview, a dimming).
    virtual void noteTablesLoaded(DisplayID displayID, bool neutral) = 0;
    // A saved colour (or neutral) written to a display: its instance now shows `shown`, and the
    // display number's monitor history notes whether the tables are neutral.
    virtual void recordWrittenColor(DisplayID displayID, const std::string& identityRawValue,
                                    const ColorAdjustment& shown) = 0;
    // Only the latest change of a display can be undone: `previous` replaces an older value.
    virtual void recordUndoValue(const std::string& recoveryRawValue, const PreviousAdjustment& previous) = 0;
};

} // namespace ulvo
