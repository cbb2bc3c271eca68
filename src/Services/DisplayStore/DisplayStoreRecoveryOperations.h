#pragma once

#include <optional>

#include "Models/DisplayID.h"

namespace ulvo {

struct QuillaneEffectRecoverySnapshot;
struct QuillaneTemporaryNeutralComparisonToken;
struct UUID;

// Taking software colour back: suspending and resuming a display's effect, comparing it with
// neutral colour, undoing the last change or the change the recent-change prompt offers, putting
// the system calibration back, and the emergency recovery of every display. The display store
// implements it. Main thread only.
//
// The operations on one display take a visible display number; an unknown one gives the not-found
// status and changes nothing. A failed screen write keeps its own error text and changes no mode.
// The outcome is the status message.
class DisplayStoreRecoveryOperations {
public:
    virtual ~DisplayStoreRecoveryOperations() = default;

    virtual std::optional<QuillaneEffectRecoverySnapshot> recoverySnapshot(DisplayID displayID) const = 0;
    // Shows neutral colour and keeps the saved value (mode suspended); a running hold-to-compare
    // of the display ends with it, so no later release brings the saved colour back.
    virtual void suspendQuillaneEffect(DisplayID displayID) = 0;
    // Shows the saved value again (neutral while software colour is off); mode active.
    virtual void resumeQuillaneEffect(DisplayID displayID) = 0;
    // Shows neutral colour until exitStockComparison; refused while software colour is off or the
    // display is suspended or already comparing.
    virtual void enterStockComparison(DisplayID displayID) = 0;
    virtual void exitStockComparison(DisplayID displayID) = 0;
    // Starts or joins a hold-to-compare of the display: neutral colour while any holder holds.
    // Nothing when refused (correction off, display suspended or in stock comparison).
    virtual std::optional<QuillaneTemporaryNeutralComparisonToken> beginTemporaryNeutralComparison(
        DisplayID displayID) = 0;
    // Releases one holder; the last one puts the display's colour back. An unknown, repeated or
    // cancelled token does nothing.
    virtual void endTemporaryNeutralComparison(const std::optional<QuillaneTemporaryNeutralComparisonToken>& token) = 0;
    // Ends every hold-to-compare at once; old tokens end nothing afterwards. False when some
    // display could not be written back (its comparison stays for a later call).
    virtual bool cancelAllTemporaryNeutralComparisons() = 0;
    // Takes back the display's last software colour change, saves, removes the recent-change
    // prompt and journals the undo.
    virtual void undoLastSoftwareAdjustment(DisplayID displayID) = 0;
    // Undoes the change the prompt `id` offers on its displays that are still present. A prompt
    // that is no longer the current one changes nothing. True when every display with an undo
    // value was restored.
    virtual bool undoRecentChangeRecoveryPrompt(const UUID& id) = 0;
    // Removes the prompt: any prompt without an id, else only the prompt with that id.
    virtual void clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) = 0;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    virtual void clearSavedAdjustment(DisplayID displayID) = 0;
    // Drops every software transfer table (saved values are kept) and forgets the applied
    // signatures, so that the next auto-apply writes every saved adjustment again.
    virtual void restoreColorSyncSettings() = 0;
    // Returns every connected display to a safe state in one step: stops pending and automatic
    // work, writes neutral software colour, asks for half brightness where it can be controlled,
    // saves, posts one status line, journals it and offers to undo the colour. True when any
    // colour was restored or any brightness was requested.
    virtual bool recoverDisplaysToSafeState() = 0;
};

} // namespace ulvo
