#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

namespace ulvo {

struct DisplayLayoutPoint;
struct DisplayModeSnapshot;
struct DisplaySnapshot;
struct RecentChangeRecoveryTarget;
struct RecoveryJournalEntry;
struct RecoveryJournalTarget;
struct UUID;

// The prompt that offers to undo the latest change (software colour, or a mode switch or
// arrangement tried for the session): undoing what it offers, or dismissing it. The display
// store's RecentChanges implements it. Main thread only.
class DisplayStoreRecentChangeOperations {
public:
    virtual ~DisplayStoreRecentChangeOperations() = default;

    // Undoes the change the prompt `id` offers on its displays that are still present. A prompt
    // that is no longer the current one changes nothing. True when every display with an undo
    // value was restored.
    virtual bool undoRecentChangeRecoveryPrompt(const UUID& id) = 0;
    // Removes the prompt: any prompt without an id, else only the prompt with that id.
    virtual void clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) = 0;

    // ---- What the store's other owners call ----
    // Adds the entry first, keeps the newest 20, publishes, and stores it merged with what other
    // processes stored meanwhile.
    virtual void appendRecoveryJournalEntry(const RecoveryJournalEntry& entry) = 0;
    // Builds an entry with a new id and the current date and appends it.
    virtual void appendRecoveryJournalEntry(RecoveryJournalStatus status, std::string actionTitle, std::string summary,
                                            std::string detail, std::vector<RecoveryJournalTarget> targets) = 0;
    // One target per distinct (display number, identity), in the given order.
    virtual std::vector<RecoveryJournalTarget> recoveryJournalTargets(
        const std::vector<DisplaySnapshot>& displays) const = 0;
    virtual std::vector<RecoveryJournalTarget> recoveryJournalTargets(
        const std::vector<RecentChangeRecoveryTarget>& targets) const = 0;
    // Offers to undo a change of `displays` (one per number) and journals it under `changeKind`;
    // nothing at all for an empty list. The prompt condenses 8 s later.
    // A prompt that replaces the one of a mode switch or arrangement keeps that change.
    virtual void publishRecentChangeRecoveryPrompt(const std::vector<DisplaySnapshot>& displays,
                                                   const std::string& changeKind, RecoveryJournalStatus journalStatus,
                                                   const std::optional<std::string>& journalDetail) = 0;
    // Confirm or revert of mode switches and arrangements: each is applied for the session and
    // offered for undo by the recent-change prompt, and undo applies what it replaced. Once the
    // user keeps an arrangement (the prompt's countdown runs out, the prompt is dismissed or
    // replaced) the desktop is asked to keep it beyond the session
    // (DisplayManaging::keepAppliedConfiguration); a mode switch is never stored so: it lasts
    // while Ulvo runs.
    //
    // Offers to undo a change of `displays` under `changeKind`, putting back `previousModes` and
    // `previousOrigins` on undo; keeps an earlier such change first.
    virtual void publishDisplayConfigurationChangePrompt(
        const std::vector<DisplaySnapshot>& displays, const std::string& changeKind,
        std::vector<std::pair<DisplayID, DisplayModeSnapshot>> previousModes,
        std::vector<std::pair<DisplayID, DisplayLayoutPoint>> previousOrigins) = 0;
    // Keeps the offered change, if any, and forgets it: its prompt is gone or about to be.
    virtual void settleDisplayConfigurationChange() = 0;
};

} // namespace ulvo
