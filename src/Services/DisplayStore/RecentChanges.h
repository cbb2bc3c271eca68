#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/MainQueue.h"
#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryTarget.h"
#include "Models/RecoveryJournal/RecoveryJournalEntry.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"
#include "Models/RecoveryJournal/RecoveryJournalTarget.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"

namespace ulvo {

class DisplayStoreCore;
class DisplayStoreRecoveryOperations;
struct DisplaySnapshot;
struct DisplayStoreState;
struct RecentChangeRecoveryPrompt;

// The other owners RecentChanges calls.
struct RecentChangesFacets {
    DisplayStoreRecoveryOperations& colorRecovery;
};

// The display store's recovery journal of display changes and the prompt that offers to undo the
// latest change: software colour, or a mode switch or arrangement tried for the session until it
// is kept.
//
// It owns the prompt's condense countdown and the mode switch or arrangement the prompt offers to
// undo; the journal and the prompt are published in the store's state, where the views read them.
// It implements the prompt's facet (undo and dismiss). Owned by the store, which it never
// outlives; main thread only.
class RecentChanges final : public DisplayStoreRecentChangeOperations {
public:
    RecentChanges(DisplayStoreCore& store, RecentChangesFacets facets);
    RecentChanges(const RecentChanges&) = delete;
    RecentChanges& operator=(const RecentChanges&) = delete;
    // Cancels the prompt's countdown.
    ~RecentChanges() override;

    // Adds the entry first, keeps the newest 20, publishes, and stores it merged with what other
    // processes stored meanwhile.
    void appendRecoveryJournalEntry(const RecoveryJournalEntry& entry) override;
    // Builds an entry with a new id and the current date and appends it.
    void appendRecoveryJournalEntry(RecoveryJournalStatus status, std::string actionTitle, std::string summary,
                                    std::string detail, std::vector<RecoveryJournalTarget> targets) override;
    // One target per distinct (display number, identity), in the given order.
    std::vector<RecoveryJournalTarget> recoveryJournalTargets(
        const std::vector<DisplaySnapshot>& displays) const override;
    std::vector<RecoveryJournalTarget> recoveryJournalTargets(
        const std::vector<RecentChangeRecoveryTarget>& targets) const override;
    // Offers to undo a change of `displays` (one per number) and journals it under `changeKind`;
    // nothing at all for an empty list. The prompt condenses 8 s later.
    // A prompt that replaces the one of a mode switch or arrangement keeps that change.
    void publishRecentChangeRecoveryPrompt(const std::vector<DisplaySnapshot>& displays, const std::string& changeKind,
                                           RecoveryJournalStatus journalStatus,
                                           const std::optional<std::string>& journalDetail) override;
    // Undoes the change the prompt `id` offers on its displays that are still present: the mode
    // switch or arrangement it offers, else the software colour (ColorRecovery). A prompt that is
    // no longer the current one changes nothing. True when every display with an undo value was
    // restored.
    bool undoRecentChangeRecoveryPrompt(const UUID& id) override;
    // Removes the prompt: any prompt without an id, else only the prompt with that id. A mode
    // switch or arrangement it offered to undo is kept.
    void clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) override;
    // Shrinks the prompt once its countdown has run out; a mode switch or arrangement it offers to
    // undo is kept then (undo stays offered).
    void condenseRecentChangeRecoveryPrompt(const UUID& id);
    void scheduleRecentChangeRecoveryPromptCondense(const UUID& id);

    // Confirm or revert of mode switches and arrangements: each is applied for the session and
    // offered for undo by the recent-change prompt, and undo applies what it replaced. Once the
    // user keeps an arrangement (the prompt's countdown runs out, the prompt is dismissed or
    // replaced) the desktop is asked to keep it beyond the session
    // (DisplayManaging::keepAppliedConfiguration); a mode switch is never stored so: it lasts
    // while Ulvo runs.
    //
    // Offers to undo a change of `displays` under `changeKind`, putting back `previousModes` and
    // `previousOrigins` on undo; keeps an earlier such change first.
    void publishDisplayConfigurationChangePrompt(
        const std::vector<DisplaySnapshot>& displays, const std::string& changeKind,
        std::vector<std::pair<DisplayID, DisplayModeSnapshot>> previousModes,
        std::vector<std::pair<DisplayID, DisplayLayoutPoint>> previousOrigins) override;
    // Asks the desktop to keep the offered arrangement, once; it stays offered for undo. A mode
    // switch is not kept beyond the session.
    void keepDisplayConfigurationChange();
    // Keeps the offered change, if any, and forgets it: its prompt is gone or about to be.
    void settleDisplayConfigurationChange() override;
    // Undo of the prompt that offers a mode switch or arrangement: the modes and origins from
    // before it, stored beyond the session again where the change had been kept.
    bool undoDisplayConfigurationChange(const RecentChangeRecoveryPrompt& prompt);
    // The prompt `promptID` offers a mode switch or arrangement (not software colour) to undo.
    bool offersDisplayConfigurationChange(const UUID& promptID) const;

private:
    DisplayStoreState& state() const;

    // The mode switch or arrangement the current recent-change prompt offers to undo: what to put
    // back, and whether the desktop has been asked to keep it beyond the session.
    struct DisplayConfigurationChange {
        UUID promptID;
        std::vector<std::pair<DisplayID, DisplayModeSnapshot>> previousModes;
        std::vector<std::pair<DisplayID, DisplayLayoutPoint>> previousOrigins;
        bool kept = false;
    };

    DisplayStoreCore& store_;
    RecentChangesFacets facets_;
    ScheduledTask condenseTask_;
    std::optional<DisplayConfigurationChange> displayConfigurationChange_;
};

} // namespace ulvo
