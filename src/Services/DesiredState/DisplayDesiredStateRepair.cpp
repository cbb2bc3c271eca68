/*
 * Settles what a killed or failed apply or rollback left behind, working from the stored intent.
 * repairIntent compares the value the command wrote for each display with the value saved now,
 * puts the saved one back on screen, then mends the rollback record, adds the journal entry and
 * clears the intent last. It takes no locks itself: repairInterrupted, like the rollback and the
 * safe apply, first acquires the apply lock and then the preferences reservation. Until the intent
 * is cleared, a repair that stops halfway is simply run again by the next command.
 */
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Foundation/TextJoining.h"

namespace ulvo {
namespace {

// A key without a stored entry counts as the default adjustment, so a command that wrote the
// default to a display with nothing saved compares as equal to the saved state.
ColorAdjustment savedAdjustment(const Preferences& preferences, const std::string& storageKey) {
    const auto found = preferences.displayAdjustments.find(storageKey);
    return found == preferences.displayAdjustments.end() ? ColorAdjustment{} : found->second;
}

} // namespace

// Finds the displays by identity, which suits intents keyed by identity; entries of a safe apply
// are keyed by storage key and go straight to showSavedValuesOn. The result is a problem text, and
// nothing means success.
std::optional<std::string> DisplayDesiredStateApplier::showSavedValues(
    const std::string& identity, const std::string& displayName, const ColorAdjustment& adjustment, bool showValues,
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    std::vector<DisplayID> matches;
    for (const auto& display : activeDisplays) {
        if (DisplayIdentity::of(display).rawValue == identity) {
            matches.push_back(display.id);
        }
    }
    return showSavedValuesOn(matches, displayName, adjustment, showValues);
}

std::optional<std::string> DisplayDesiredStateApplier::showSavedValuesOn(const std::vector<DisplayID>& matches,
                                                                         const std::string& displayName,
                                                                         const ColorAdjustment& adjustment,
                                                                         bool showValues) const {
    // A display that is not attached shows nothing; whoever attaches it shows its saved values.
    if (matches.empty()) return std::nullopt;
    // The tables of both displays stay untouched here, because taking the first match could put
    // one display's colours on the other.
    if (matches.size() > 1) {
        return displayName + ": multiple active displays share the saved identity, so neither was set to its saved "
                             "values.";
    }
    // With showValues off, the default adjustment goes to the screen instead; the saved value
    // itself is not changed.
    if (const auto error = gammaController_->apply(showValues ? adjustment : ColorAdjustment{}, matches.front())) {
        return displayName + ": could not be set to its saved values: " + error->description();
    }
    return std::nullopt;
}

// Ends in one of three ways: an empty Repair when no intent is stored, blockers with the intent
// still in place, or one repaired text once the intent is gone. The caller must already hold the
// apply lock and the preferences reservation, so that the saved values compared here cannot change
// meanwhile.
DisplayDesiredStateApplier::Repair DisplayDesiredStateApplier::repairIntent(
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    using Status = RecoveryJournalStatus;
    Repair repair;
    const auto intent = rollbackStore_->loadIntent();
    if (!intent) return repair;
    const bool isApply = intent->action == DisplayDesiredStateIntent::Action::apply;
    const bool isRollback = intent->action == DisplayDesiredStateIntent::Action::rollback;
    const std::string command = commandName(intent->action);

    // Screens first: every display the interrupted command was writing shows what is saved now.
    // A value the command wrote that is saved reached the saved state (finished); one that is not
    // never did (undone).
    const auto preferences = preferencesStore_->loadResult().preferences;
    // A safe apply's entries are keyed by where each display's values are saved, which tells
    // look-alike displays apart where their shared identity cannot.
    const DisplayAdjustmentKeying::VisibleDisplays visible(activeDisplays);
    // For a safe apply, the key of each intent entry is itself the storage key, so each active
    // display is run through the same keying decision and matched on the result.
    const auto displaysSavedUnder = [&](const std::string& storageKey) {
        std::vector<DisplayID> matches;
        for (const auto& display : activeDisplays) {
            if (DisplayAdjustmentKeying::decision(display, visible, preferences.displayAdjustments).storageKey ==
                storageKey) {
                matches.push_back(display.id);
            }
        }
        return matches;
    };
    std::set<std::string> finished;
    std::vector<std::string> finishedNames;
    std::vector<std::string> undoneNames;
    std::vector<std::string> problems;
    for (const auto& [identity, written] : intent->change.appliedAdjustmentsByDisplayIdentity) {
        const auto saved = savedAdjustment(preferences, intent->storageKeyOf(identity));
        const auto name = intent->displayNameOf(identity);
        // Say the command wrote X to two displays, and X is saved for the first but Y for the
        // second: the first is finished, the second undone and goes back to Y. A written value
        // that equals what was saved before the command also counts as finished, even if the
        // command stopped before saving.
        if (saved == written) {
            finished.insert(identity);
            finishedNames.push_back(name);
        } else {
            undoneNames.push_back(name);
        }
        auto problem =
            intent->isSafeApply()
                ? showSavedValuesOn(displaysSavedUnder(intent->storageKeyOf(identity)), name, saved,
                                    preferences.softwareColorCorrectionEnabled)
                : showSavedValues(identity, name, saved, preferences.softwareColorCorrectionEnabled, activeDisplays);
        if (problem) problems.push_back(std::move(*problem));
    }
    // A refusal leaves the intent stored, so the next command tries the whole repair again.
    const auto refused = [&](const std::vector<std::string>& reasons) {
        repair.blockers = {std::string(repairImpossibleText) + " " + joinedTexts(reasons, " ") +
                           " Attach the display or check its colour tables, then run the command again."};
        return repair;
    };
    // One display that cannot be set stops the repair before the rollback record or the journal is
    // touched, though the other displays already show their saved values.
    if (!problems.empty()) return refused(problems);

    // Then the bookkeeping the interrupted command did not get to.
    if (isApply && !finished.empty()) {
        // A record with the intent's change id means the apply got as far as saving it. Otherwise
        // it is saved now, limited to the finished displays, since the undone ones have nothing to
        // roll back.
        const auto last = rollbackStore_->loadLastRollback();
        if (!last || last->id != intent->change.id) {
            std::string problem;
            if (!saveVerified(rollbackSubset(intent->change, finished), &problem)) {
                return refused({withCause(appliedRollbackLostText, problem)});
            }
        }
    }
    if (isRollback && !finished.empty()) {
        // A record with another id is not the one this rollback was working on and stays as it is.
        if (const auto last = rollbackStore_->loadLastRollback(); last && last->id == intent->change.id) {
            std::set<std::string> remaining;
            // Walks the record rather than the intent, so displays the rollback had skipped stay
            // in it too. With A, B and C in the record and only A finished, B and C remain for a
            // later rollback; with all three finished, the record is cleared.
            for (const auto& [identity, previous] : last->previousAdjustmentsByDisplayIdentity) {
                if (!finished.contains(identity)) remaining.insert(identity);
            }
            std::string problem;
            if (remaining.empty()) {
                rollbackStore_->clearLastRollback();
            } else if (!saveVerified(rollbackSubset(*last, remaining), &problem)) {
                return refused({withCause(unresolvedRollbackLostText, problem)});
            }
        }
    }

    std::string said = "An interrupted " + command + " was ";
    if (!finishedNames.empty()) {
        said += "finished for " + displayNameList(finishedNames) + " (the values it wrote had been saved)";
    }
    if (!undoneNames.empty()) {
        said += std::string(finishedNames.empty() ? "" : " and ") + "undone for " + displayNameList(undoneNames) +
                " (the values it wrote had not been saved)";
    }
    said += "; these displays show their saved values again.";

    // The interrupted command's own journal entry, unless it wrote it before it stopped. A safe
    // apply keeps no journal.
    if (!intent->isSafeApply() && !journalHolds(intent->journalEntryID)) {
        // The journal entry id was chosen before the command wrote anything. A repair that runs
        // again after its entry was stored finds that id and adds no second entry.
        std::vector<DisplayDesiredStateChange> targets;
        for (const auto& identity : finished) {
            DisplayDesiredStateChange target;
            const auto number = intent->change.displayIDsByIdentity.find(identity);
            // Without a recorded number the target carries 0, and its identity still tells which
            // display is meant.
            target.displayID = number == intent->change.displayIDsByIdentity.end() ? 0 : number->second;
            target.identityRawValue = identity;
            target.displayName = intent->displayNameOf(identity);
            targets.push_back(std::move(target));
        }
        const auto count = std::to_string(finished.size());
        if (isApply) {
            // With two of three displays finished, the entry is partial and says that 2 changes
            // were applied; with none finished it is blocked and carries only the repair text.
            const bool whole = undoneNames.empty();
            addJournalEntry(
                repair.warnings,
                journalEntry(applyActionTitle,
                             finished.empty() ? Status::blocked
                             : whole          ? Status::applied
                                              : Status::partial,
                             finished.empty() ? "display.toml apply interrupted"
                             : whole          ? "Applied display.toml software desired state"
                                              : "display.toml apply incomplete",
                             finished.empty() ? said : "Applied " + count + " safe software display change(s). " + said,
                             targets, intent->journalEntryID));
        } else {
            addJournalEntry(
                repair.warnings,
                journalEntry(
                    rollbackActionTitle, finished.empty() ? Status::blocked : Status::undone,
                    finished.empty() ? "display.toml rollback interrupted" : "Rolled back display.toml desired state",
                    finished.empty() ? said : "Restored " + count + " saved software display value(s). " + said, {},
                    intent->journalEntryID));
        }
    }

    // Must stay the last stored change: clearing the intent earlier would lose the only trace of
    // the work if the process stopped before the record or journal was written. If the clear
    // fails, the caller gets a blocker and no repaired text.
    if (const auto problem = rollbackStore_->clearIntent()) {
        return refused({"The record of the interrupted command could not be removed. " + *problem});
    }
    repair.repaired.push_back(std::move(said));
    return repair;
}

std::optional<DisplayDesiredStateCommandResult> DisplayDesiredStateApplier::repairInterrupted(
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    // A first look without locks, so that a run with nothing to repair does not wait for them.
    // repairIntent loads the intent again under the locks, because another process may have
    // settled it in between.
    if (!rollbackStore_->loadIntent()) return std::nullopt;
    platform::LockWaitBudget lockWait;
    const auto applyLock = rollbackStore_->acquireApplyLock();
    // A lock that cannot be had gives the same empty result as nothing to repair; the intent stays
    // for a later command.
    if (!applyLock) return std::nullopt;
    const auto preferencesReservation = preferencesStore_->reserveWrite();
    if (!preferencesReservation) return std::nullopt;
    auto repair = repairIntent(activeDisplays);
    // Both are empty only when the intent was gone by the time the locks were held.
    if (repair.repaired.empty() && repair.blockers.empty()) return std::nullopt;
    DisplayDesiredStateCommandResult result;
    result.action = "repair";
    result.interrupted = std::move(repair.repaired);
    result.blocked = std::move(repair.blockers);
    result.warnings = std::move(repair.warnings);
    return result;
}

// Only reads the intent and repairs nothing. The intent is stored before the first table is
// written, so a listed display may never have been reached, hence the "may have" in the text.
std::vector<std::string> DisplayDesiredStateApplier::interruptedDisplayTexts(const DisplayDesiredStateIntent& intent) {
    std::vector<std::string> texts;
    for (const auto& [identity, written] : intent.change.appliedAdjustmentsByDisplayIdentity) {
        texts.push_back(intent.displayNameOf(identity) + ": an interrupted " + commandName(intent.action) +
                        " may have left its screen apart from its saved values; the next apply-safe-preset, "
                        "apply-safe-scene, display-config apply or rollback (or starting Ulvo) shows the saved values "
                        "again.");
    }
    return texts;
}

} // namespace ulvo
