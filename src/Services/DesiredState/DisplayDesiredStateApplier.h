#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DesiredState/DisplayDesiredStateCommandResult.h"
#include "Models/DesiredState/DisplayDesiredStateIntent.h"
#include "Models/DesiredState/DisplayDesiredStatePlan.h"
#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Models/DisplaySnapshot.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Foundation/Clock.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"

namespace ulvo {

// The only code through which a desired-state file changes anything, and the rollback of its
// last successful apply. Both write software colour alone: gamma transfer tables and the
// matching saved adjustments in the preferences; never a monitor over DDC/CI, built-in
// brightness, modes, inputs or profiles.
//
// An apply and a rollback are ordered steps around one durable intent: before the first colour
// table is written, the intent (which displays, the values saved before and the values written)
// is stored and read back, and without it nothing is written. Then the tables, then the saved
// values, then the rollback record, then the journal entry, and last the intent is removed. An
// apply's rollback record replaces the last completed apply's only once the values are saved, so
// an apply that is killed or writes nothing leaves the way back to the last completed apply as
// it was.
//
// A command that finds an intent (its command was killed, or could not save or remove it) first
// repairs it: each display it names shows its saved values again, and the steps that did reach
// the saved values are finished (the rollback record and the journal entry the command did not
// get to write), those that did not are undone. The repair says which, and its journal entry
// carries the interrupted command's id, so a change that reached the saved values reaches the
// journal exactly once. When the values cannot be saved after the tables were written, the
// command itself sets those displays back to their saved values. Every call adds exactly one
// recovery-journal entry, whatever the outcome, and reports every problem in the returned result;
// nothing is thrown.
//
// Every lock an apply or a rollback needs is taken before its first write: a call refused for
// the apply lock or the preferences lock has changed nothing but its journal entry. All the locks
// of one call (the apply lock, the preferences lock, the settings file's for the journal) share
// one bound: the call waits at most that long for all of them together. A journal entry that
// cannot be stored (its lock held elsewhere, the settings file unwritable) is reported in the
// result's warnings; it does not change the outcome.
//
// An apply and a rollback hold the store's apply lock (shared by every process of the user)
// from reading the rollback record to their last write, and the preferences lock from before
// their first write to the save of the preferences, so two of them never interleave: no
// apply restores its "previous" record over another's verified one, and no two capture the same
// previous values. Preferences change only through mutateLatest, which merges the named entries
// into the latest stored record, so other fields and displays keep what another process saved.
//
// While software colour correction is switched off, every written display shows the neutral
// adjustment; the chosen values are still saved.
class DisplayDesiredStateApplier {
public:
    // Texts of the results and of the journal.
    static constexpr std::string_view applyActionTitle = "display-config apply";
    static constexpr std::string_view rollbackActionTitle = "display-config rollback";
    static constexpr std::string_view unsafePlanText = "Plan contains unsupported or unsafe actions.";
    static constexpr std::string_view captureUnavailableText =
        "Rollback capture unavailable; apply failed closed before display writes.";
    static constexpr std::string_view previousRollbackLostText = "Unable to preserve the previous successful rollback.";
    // The texts of a refusal or a failed save; the store's description of the cause (which file,
    // what is wrong with it, what to do) follows each one after a space.
    static constexpr std::string_view applyLockUnavailableText =
        "Unable to acquire the display-config lock; apply failed closed before display writes.";
    static constexpr std::string_view applyPreferencesUnavailableText =
        "Unable to reserve the preferences for saving; apply failed closed before display writes.";
    static constexpr std::string_view applyNotPersistedText =
        "Unable to save the preferences; applied display values were not persisted.";
    static constexpr std::string_view appliedRollbackLostText =
        "Unable to preserve rollback data for successfully applied displays.";
    static constexpr std::string_view previousRollbackLostAfterFailureText =
        "Unable to preserve the previous successful rollback after the failed apply.";
    static constexpr std::string_view noRollbackText = "No rollback data available.";
    // A warning, followed by the store's words for the cause.
    static constexpr std::string_view journalNotStoredText =
        "The recovery journal entry for this command could not be stored.";
    static constexpr std::string_view rollbackLockUnavailableText =
        "Unable to acquire the display-config lock; rollback made no changes.";
    static constexpr std::string_view rollbackPreferencesUnavailableText =
        "Unable to reserve the preferences for saving; rollback made no changes.";
    static constexpr std::string_view rollbackNotPersistedText =
        "Unable to save the preferences; rolled-back display values were not persisted.";
    static constexpr std::string_view unresolvedRollbackLostText =
        "Unable to preserve rollback data for unresolved displays.";
    static constexpr std::string_view rollbackIntentUnavailableText =
        "Unable to record the rollback before writing; rollback made no changes.";
    // Followed by the names of the displays and a full stop.
    static constexpr std::string_view setBackAfterUnsavedText = "These displays show their saved values again:";
    // What keeps an interrupted command's displays unrepaired; the command that found it is
    // refused before it changes anything. Followed by the reasons.
    static constexpr std::string_view repairImpossibleText =
        "An interrupted display-config command left displays whose screens may not show their saved values, and "
        "they could not be repaired, so nothing else was changed:";

    // The steps an apply and a rollback report to the step observer, in this order ("table-written"
    // once per display written).
    static constexpr std::string_view intentSavedStep = "intent-saved";
    static constexpr std::string_view tableWrittenStep = "table-written";
    static constexpr std::string_view valuesSavedStep = "values-saved";
    static constexpr std::string_view rollbackRecordSavedStep = "rollback-record-saved";
    static constexpr std::string_view journalWrittenStep = "journal-written";
    // Told the action ("apply" or "rollback") and the step it has just completed.
    using StepObserver = std::function<void(std::string_view action, std::string_view step)>;

    // The software brightness an apply accepts, both ends included.
    static constexpr double minimumSafeSoftwareBrightness = 0.1;
    static constexpr double maximumSafeSoftwareBrightness = 1.5;

    // None may be null but the clock (the system clock then) and the step observer.
    DisplayDesiredStateApplier(std::shared_ptr<PreferencesStoring> preferencesStore,
                               std::shared_ptr<DisplayDesiredStateRollbackStoring> rollbackStore,
                               std::shared_ptr<RecoveryJournalStoring> recoveryJournalStore,
                               std::shared_ptr<GammaControlling> gammaController,
                               std::shared_ptr<const Clock> clock = nullptr, StepObserver stepReached = nullptr);

    // Writes the plan's planned changes (status planned; unchanged and drift entries are never
    // written). The result has action "apply", the plan, what was applied and every failure text.
    // `activeDisplays` find the displays of an interrupted command to repair first.
    DisplayDesiredStateCommandResult apply(const DisplayDesiredStatePlan& plan,
                                           const std::vector<DisplaySnapshot>& activeDisplays) const;

    // Restores what the stored rollback record says the last apply replaced, on the displays of
    // `activeDisplays` found by identity (never by the saved display number). Entries that could
    // not be restored stay in the record, so the rollback can be repeated; a complete rollback
    // removes the record.
    DisplayDesiredStateCommandResult rollback(const std::vector<DisplaySnapshot>& activeDisplays) const;

    // Repairs what an interrupted apply or rollback left, as the start of an apply or a rollback
    // does; for a program that starts. Nothing when there was nothing to repair or another command
    // holds the lock; else the result with action "repair", what was done in `interrupted` and what
    // kept it from being done in `blocked`.
    std::optional<DisplayDesiredStateCommandResult> repairInterrupted(
        const std::vector<DisplaySnapshot>& activeDisplays) const;

    // What `intent` leaves unknown, for a command that writes nothing (a plan, a drift, a list of
    // the displays): one text per display, saying which command repairs it.
    static std::vector<std::string> interruptedDisplayTexts(const DisplayDesiredStateIntent& intent);

    // One display of a safe apply (apply-safe-preset, apply-safe-scene): the display, the name the
    // command calls it and the values chosen for it.
    struct SafeApplyTarget {
        DisplaySnapshot display;
        std::string displayName;
        ColorAdjustment chosen;
    };
    // What a safe apply did.
    struct SafeApplyOutcome {
        // Why nothing was written, each refusal before the first table.
        enum class Refusal {
            none,
            // The apply lock, held by another command.
            applyLock,
            // The preferences could not be reserved for saving.
            preferences,
            // An interrupted command left displays that could not be repaired.
            interrupted,
            // What the apply is about to write could not be recorded.
            intent,
        };
        Refusal refusal = Refusal::none;
        // The store's words for the refusal's cause (which file, what holds it), or the repair's.
        std::string refusalCause;
        // What the repair of an interrupted command did, and journal entries it could not store.
        std::vector<std::string> repaired;
        std::vector<std::string> warnings;
        // One per target, in order: nothing for a display written, else why its table was refused.
        // Empty when the apply was refused.
        std::vector<std::optional<DisplayControlError>> writeErrors;
        // Set when the written displays' values could not be saved: the store's words (possibly
        // empty). Those displays were then set back to their saved values, except `notSetBack`.
        std::optional<std::string> notSavedCause;
        std::vector<std::string> notSetBack;
    };
    // Writes each target's chosen values (the neutral adjustment instead while `showChosenValues`
    // is false) and saves them under the key the application reads for the display, decided among
    // `visibleDisplays`. The same steps as an apply, with no rollback record and no journal entry
    // of its own: the apply lock and the preferences reservation first, then the repair of an
    // interrupted command, the intent, the tables, the saved values, and last the intent removed,
    // so that a kill at any step is repaired (or, by a command that writes nothing, reported) by
    // the next command. Values that cannot be saved set the written displays back to their saved
    // values. Steps are told to the observer under the command's name (`action`'s raw value).
    SafeApplyOutcome applySafe(DisplayDesiredStateIntent::Action action, const std::vector<SafeApplyTarget>& targets,
                               bool showChosenValues, const std::vector<DisplaySnapshot>& visibleDisplays) const;

    // `record` (same id and date) cut down to the identities in `identities`.
    static DisplayDesiredStateRollbackRecord rollbackSubset(const DisplayDesiredStateRollbackRecord& record,
                                                            const std::set<std::string>& identities);

    // `map` restricted to the keys in `identities`.
    template <typename Value>
    static std::map<std::string, Value> subset(const std::map<std::string, Value>& map,
                                               const std::set<std::string>& identities) {
        std::map<std::string, Value> kept;
        for (const auto& [identity, value] : map) {
            if (identities.contains(identity)) {
                kept.emplace(identity, value);
            }
        }
        return kept;
    }

private:
    // What a repair did and what kept it from being done.
    struct Repair {
        std::vector<std::string> repaired;
        std::vector<std::string> blockers;
        // Journal entries of the repair that could not be stored.
        std::vector<std::string> warnings;
    };
    // The working values of one rollback (DisplayDesiredStateRollback.cpp).
    struct RollbackRun;
    // Under the apply lock and the preferences reservation: repairs the stored intent, if any.
    Repair repairIntent(const std::vector<DisplaySnapshot>& activeDisplays) const;
    // Shows `adjustment` (or the neutral one while software colour is off) on the one display of
    // `activeDisplays` with `identity`; the reason when that cannot be done, nothing when done or
    // when no such display is attached (nothing shown, nothing to repair).
    std::optional<std::string> showSavedValues(const std::string& identity, const std::string& displayName,
                                               const ColorAdjustment& adjustment, bool showValues,
                                               const std::vector<DisplaySnapshot>& activeDisplays) const;
    // The same on the displays `matches` names (the one display, none or several look-alikes).
    std::optional<std::string> showSavedValuesOn(const std::vector<DisplayID>& matches, const std::string& displayName,
                                                 const ColorAdjustment& adjustment, bool showValues) const;
    void reachStep(std::string_view action, std::string_view step) const;
    // Saves `intent` and reads it back; the store's reason in `cause` when it does not take.
    bool saveIntentVerified(const DisplayDesiredStateIntent& intent, std::string* cause) const;
    // Whether the stored journal holds an entry with `id`.
    bool journalHolds(const UUID& id) const;

    // The reasons the whole plan is refused before anything is locked or written (each refusal
    // journalled), or nothing. `planned` are its planned changes.
    std::optional<std::vector<std::string>> refusalOf(const DisplayDesiredStatePlan& plan,
                                                      const std::vector<DisplayDesiredStateChange>& planned,
                                                      std::vector<std::string>& warnings) const;
    // The rollback record of `planned`: what each display's stored values are in `preferences`.
    DisplayDesiredStateRollbackRecord rollbackRecordFor(const std::vector<DisplayDesiredStateChange>& planned,
                                                        const Preferences& preferences) const;
    // Writes each planned display's colour tables (the chosen values, or neutral ones while software
    // colour is switched off); the written changes go to `applied`. Answers the failures, one line
    // per display.
    std::vector<std::string> writeDisplays(const std::vector<DisplayDesiredStateChange>& planned, bool showChosenValues,
                                           std::vector<DisplayDesiredStateChange>& applied) const;
    // Stores the applied values through `reservation`, and updates `rollback` with what they
    // replaced when another process changed it meanwhile. Adds a failure when they cannot be
    // stored; answers whether `rollback` changed.
    bool storeAppliedValues(PreferencesWriteReservation& reservation,
                            const std::vector<DisplayDesiredStateChange>& applied,
                            DisplayDesiredStateRollbackRecord& rollback, std::vector<std::string>& failures) const;
    // Adds `entry` at the front of the stored journal (20 kept) through the journal's locked
    // read-modify-write; when it cannot be stored, says so in `warnings`.
    void addJournalEntry(std::vector<std::string>& warnings, RecoveryJournalEntry entry) const;

    // The steps of a rollback, in order, after the locks and the repair: the record's displays
    // found among the active ones, the intent stored, the tables written, the values saved, and
    // the record and the journal brought up to date.
    void findRollbackDisplays(RollbackRun& run, const std::vector<DisplaySnapshot>& activeDisplays) const;
    // Stores the intent before the first table; false (the refusal in `result`) when it does not take.
    bool saveRollbackIntent(RollbackRun& run, DisplayDesiredStateCommandResult& result) const;
    void restoreRollbackTables(RollbackRun& run, DisplayDesiredStateCommandResult& result) const;
    void saveRestoredValues(RollbackRun& run, const PreferencesWriteReservation& reservation,
                            const std::vector<DisplaySnapshot>& activeDisplays,
                            DisplayDesiredStateCommandResult& result) const;
    void finishRollback(RollbackRun& run, DisplayDesiredStateCommandResult& result) const;
    RecoveryJournalEntry journalEntry(std::string_view actionTitle, RecoveryJournalStatus status, std::string summary,
                                      std::string detail, const std::vector<DisplayDesiredStateChange>& targets,
                                      std::optional<UUID> id = std::nullopt) const;
    // The texts one per line, as a journal entry's detail.
    static std::string joinedLines(const std::vector<std::string>& texts);
    // "A, B and C".
    static std::string displayNameList(const std::vector<std::string>& names);
    // `text`, then `cause` after a space when there is one.
    static std::string withCause(std::string_view text, const std::string& cause);
    // Saves `record` as the last completed apply's record, reads it back and tells whether what is
    // stored now equals it; when not, the store's reason goes to `cause` (empty when it has none).
    bool saveVerified(const DisplayDesiredStateRollbackRecord& record, std::string* cause) const;

    std::shared_ptr<PreferencesStoring> preferencesStore_;
    std::shared_ptr<DisplayDesiredStateRollbackStoring> rollbackStore_;
    std::shared_ptr<RecoveryJournalStoring> recoveryJournalStore_;
    std::shared_ptr<GammaControlling> gammaController_;
    std::shared_ptr<const Clock> clock_;
    StepObserver stepReached_;
};

} // namespace ulvo
