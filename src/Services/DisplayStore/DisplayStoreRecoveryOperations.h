#pragma once

#include <optional>
#include <vector>

#include "Models/DisplayID.h"

namespace ulvo {

struct DisplaySnapshot;
struct EffectRecoverySnapshot;
struct RecentChangeRecoveryPrompt;
struct TemporaryNeutralComparisonToken;

// Taking a display's software colour back: its effect's recovery state, suspending and resuming
// the effect, comparing it with neutral colour, and undoing the last change. The display store's
// ColorRecovery implements it. Main thread only.
//
// The operations on one display take a visible display number; an unknown one gives the not-found
// status and changes nothing. A failed screen write keeps its own error text and changes no mode.
// The outcome is the status message.
class DisplayStoreRecoveryOperations {
public:
    virtual ~DisplayStoreRecoveryOperations() = default;

    virtual std::optional<EffectRecoverySnapshot> recoverySnapshot(DisplayID displayID) const = 0;
    // Shows neutral colour and keeps the saved value (mode suspended); a running hold-to-compare
    // of the display ends with it, so no later release brings the saved colour back.
    virtual void suspendEffect(DisplayID displayID) = 0;
    // Shows the saved value again (neutral while software colour is off); mode active.
    virtual void resumeEffect(DisplayID displayID) = 0;
    // Shows neutral colour until exitStockComparison; refused while software colour is off or the
    // display is suspended or already comparing.
    virtual void enterStockComparison(DisplayID displayID) = 0;
    virtual void exitStockComparison(DisplayID displayID) = 0;
    // Starts or joins a hold-to-compare of the display: neutral colour while any holder holds.
    // Nothing when refused (correction off, display suspended or in stock comparison).
    virtual std::optional<TemporaryNeutralComparisonToken> beginTemporaryNeutralComparison(DisplayID displayID) = 0;
    // Releases one holder; the last one puts the display's colour back. An unknown, repeated or
    // cancelled token does nothing.
    virtual void endTemporaryNeutralComparison(const std::optional<TemporaryNeutralComparisonToken>& token) = 0;
    // Ends every hold-to-compare at once; old tokens end nothing afterwards. False when some
    // display could not be written back (its comparison stays for a later call).
    virtual bool cancelAllTemporaryNeutralComparisons() = 0;
    // Takes back the display's last software colour change, saves, removes the recent-change
    // prompt and journals the undo.
    virtual void undoLastSoftwareAdjustment(DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // Forgets every comparison and token (the configuration is being replaced).
    virtual void forgetAllComparisons() = 0;
    // The prompt's targets still visible under the same number and identity, one per number.
    virtual std::vector<DisplaySnapshot> displaysForRecentChangePrompt(
        const RecentChangeRecoveryPrompt& prompt) const = 0;
    // Undoes the software colour change `prompt` (the current recent-change prompt) offers on its
    // displays that are still present, saves, removes the prompt unless a display is left to undo,
    // and journals the undo. True when every display with an undo value was restored.
    virtual bool undoRecentColorChange(const RecentChangeRecoveryPrompt& prompt) = 0;
};

} // namespace ulvo
