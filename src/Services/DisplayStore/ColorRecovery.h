#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/EffectRecoveryState.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorEffectOperations;
class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
class DisplayStoreRecentChangeOperations;
struct DisplaySnapshot;
struct DisplayStoreState;
struct RecentChangeRecoveryPrompt;

// A hold-to-compare comparison in progress on one display.
struct TemporaryNeutralComparisonSession {
    DisplayIdentity identity;
    DisplayID displayID = 0;
    // The effect mode to restore when the last token ends.
    EffectRecoveryMode previousMode = EffectRecoveryMode::active;
    std::unordered_set<UUID> tokenIDs;
};

// The other owners ColorRecovery calls.
struct ColorRecoveryFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreColorOperations& softwareColor;
    LaterOwnerFacet<DisplayStoreColorEffectOperations> colorEffects;
    LaterOwnerFacet<DisplayStoreRecentChangeOperations> recentChanges;
};

// The display store's taking back of a display's software colour: suspending and resuming the
// saved effect, comparing it with neutral colour (until ended, or while a button is held), and
// undoing the last change of one display or the change the recent-change prompt offers.
//
// It owns the hold-to-compare comparisons in progress and their holders' tokens. The effect modes
// and undo values are the store's ColorEffectState, which the colour writes, the reconciliation
// and the emergency recovery share; the recovery snapshots the views show are published in the store's
// state. Each operation takes a visible display number; an unknown one gives the not-found status
// and changes nothing. A failed screen write keeps its own error text and changes no mode. The
// outcome is the status message. It implements the recovery facet the views call. Owned by the
// store, which it never outlives; main thread only.
class ColorRecovery final : public DisplayStoreRecoveryOperations {
public:
    ColorRecovery(DisplayStoreCore& store, ColorRecoveryFacets facets);
    ColorRecovery(const ColorRecovery&) = delete;
    ColorRecovery& operator=(const ColorRecovery&) = delete;
    ~ColorRecovery() override = default;

    // The display's effect mode and undo state as the views show it: the published snapshot of its
    // recovery identity, else the one in the bookkeeping; nothing for an unknown number.
    std::optional<EffectRecoverySnapshot> recoverySnapshot(DisplayID displayID) const override;
    // Shows neutral colour and keeps the saved value (mode suspended); a running hold-to-compare
    // of the display ends with it, so no later release brings the saved colour back.
    void suspendEffect(DisplayID displayID) override;
    // Shows the saved value again (neutral while software colour is off); mode active.
    void resumeEffect(DisplayID displayID) override;
    // Shows neutral colour until exitStockComparison; refused while software colour is off or the
    // display is suspended or already comparing.
    void enterStockComparison(DisplayID displayID) override;
    void exitStockComparison(DisplayID displayID) override;
    // Starts or joins a hold-to-compare of the display: neutral colour while any holder holds.
    // Nothing when refused (correction off, display suspended or in stock comparison).
    std::optional<TemporaryNeutralComparisonToken> beginTemporaryNeutralComparison(DisplayID displayID) override;
    // Releases one holder; the last one puts the display's colour back. An unknown, repeated or
    // cancelled token does nothing.
    void endTemporaryNeutralComparison(const std::optional<TemporaryNeutralComparisonToken>& token) override;
    // Ends every hold-to-compare at once; old tokens end nothing afterwards. False when some
    // display could not be written back (its comparison stays for a later call).
    bool cancelAllTemporaryNeutralComparisons() override;
    // Takes back the display's last software colour change, saves, removes the recent-change
    // prompt and journals the undo.
    void undoLastSoftwareAdjustment(DisplayID displayID) override;
    // Undoes the software colour change `prompt` (the current recent-change prompt) offers on its
    // displays that are still present, saves, removes the prompt unless a display is left to undo,
    // and journals the undo. True when every display with an undo value was restored.
    bool undoRecentColorChange(const RecentChangeRecoveryPrompt& prompt) override;
    // The prompt's targets still visible under the same number and identity, one per number.
    std::vector<DisplaySnapshot> displaysForRecentChangePrompt(const RecentChangeRecoveryPrompt& prompt) const override;

    // The comparisons in progress by recovery identity, and the comparison each holder's token
    // belongs to. The reconciliation after a refresh ends those of displays that went away, and
    // replacing the configuration forgets them all.
    std::map<std::string, TemporaryNeutralComparisonSession>& comparisonSessions() { return comparisonSessions_; }
    std::unordered_map<UUID, std::string>& comparisonTokens() { return comparisonTokens_; }
    // Forgets every comparison and token (the configuration is being replaced).
    void forgetAllComparisons() override;

private:
    // Puts one comparison's display back to its colour and mode; true when written, or when the
    // display is gone. Leaves the comparison bookkeeping to the caller.
    bool restoreTemporaryNeutralComparison(const TemporaryNeutralComparisonSession& session);
    // Forgets the hold-to-compare of a recovery identity and its tokens, writing nothing.
    void forgetTemporaryNeutralComparison(const std::string& recoveryRawValue);
    // Writes `adjustment` to the display and, when that worked, puts its effect in `mode` (ending
    // a hold-to-compare first when `forgetHold`) and republishes the recovery snapshots. False,
    // changing nothing else, when the write failed (its text is the status).
    bool showInMode(const DisplaySnapshot& display, const ColorAdjustment& adjustment, EffectRecoveryMode mode,
                    bool forgetHold);
    // Writes the display's undo value (neutral for "nothing saved") and makes it the saved value;
    // false without an undo value or when the write failed, changing nothing then. Does not save.
    bool restorePreviousSoftwareAdjustment(const DisplaySnapshot& display);
    EffectRecoveryMode effectRecoveryMode(const std::string& recoveryRawValue) const;
    DisplayStoreState& state() const;
    // The effect modes and undo values, held by the store's colour effect state.
    DisplayStoreColorEffectOperations& effects() const;

    DisplayStoreCore& store_;
    ColorRecoveryFacets facets_;
    std::unordered_map<UUID, std::string> comparisonTokens_;
    std::map<std::string, TemporaryNeutralComparisonSession> comparisonSessions_;
};

} // namespace ulvo
