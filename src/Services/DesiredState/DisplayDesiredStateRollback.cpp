#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {

// What one rollback works with, from the stored record to its journal entry.
struct DisplayDesiredStateApplier::RollbackRun {
    // The record being rolled back.
    DisplayDesiredStateRollbackRecord stored;
    // What is saved now, read under the preferences reservation: an entry whose saved value
    // already is the one to restore changes nothing.
    Preferences savedNow;
    // Whether the screens show the restored values or the neutral adjustment.
    bool showRestoredValues = true;
    // The record's displays found among the active ones, by identity.
    std::map<std::string, DisplayID> writable;
    // The identities still to restore after this rollback: they stay in the record.
    std::set<std::string> unresolved;
    std::vector<std::string> failures;
    // Restored displays whose saved value already was the one to restore: nothing to save for them.
    std::set<std::string> alreadySaved;
    DisplayDesiredStateIntent intent;
    // The intent must stay for the next command to repair.
    bool keepIntent = false;

    std::string storageKeyOf(const std::string& identity) const {
        if (stored.adjustmentStorageKeysByIdentity) {
            const auto found = stored.adjustmentStorageKeysByIdentity->find(identity);
            if (found != stored.adjustmentStorageKeysByIdentity->end()) return found->second;
        }
        return identity;
    }
    ColorAdjustment savedValueOf(const std::string& identity) const {
        const auto found = savedNow.displayAdjustments.find(storageKeyOf(identity));
        return found == savedNow.displayAdjustments.end() ? ColorAdjustment{} : found->second;
    }
    std::string displayNameOf(const std::string& identity) const {
        const auto name = stored.displayNamesByIdentity.find(identity);
        return name == stored.displayNamesByIdentity.end() ? identity : name->second;
    }
};

DisplayDesiredStateCommandResult DisplayDesiredStateApplier::rollback(
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    using Status = RecoveryJournalStatus;
    DisplayDesiredStateCommandResult result;
    result.action = "rollback";
    const auto refuse = [&](std::vector<std::string> reasons) {
        result.blocked = std::move(reasons);
        addJournalEntry(result.warnings,
                        journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback incomplete",
                                     joinedLines(result.blocked), {}));
        return result;
    };

    // Every lock this call takes shares the one bound. From reading the record to the journal
    // entry no apply or other rollback of any process runs; the preferences are reserved before
    // the first display is written.
    platform::LockWaitBudget lockWait;
    std::string lockProblem;
    const auto applyLock = rollbackStore_->acquireApplyLock(&lockProblem);
    if (!applyLock) return refuse({withCause(rollbackLockUnavailableText, lockProblem)});
    std::string preferencesProblem;
    const auto preferencesReservation = preferencesStore_->reserveWrite(&preferencesProblem);
    if (!preferencesReservation) return refuse({withCause(rollbackPreferencesUnavailableText, preferencesProblem)});

    // An interrupted command's displays show their saved values again first; its finished steps
    // may have changed the record this rollback reads.
    auto repair = repairIntent(activeDisplays);
    result.interrupted = std::move(repair.repaired);
    result.warnings = std::move(repair.warnings);
    if (!repair.blockers.empty()) return refuse(std::move(repair.blockers));

    // Without a record there is nothing to restore.
    const auto stored = rollbackStore_->loadLastRollback();
    if (!stored) {
        addJournalEntry(result.warnings,
                        journalEntry(rollbackActionTitle, Status::blocked, "No display.toml rollback available",
                                     "No successful G002 apply rollback record was found.", {}));
        result.blocked = {std::string(noRollbackText)};
        // A record that is there but unreadable is not "none": the user hears that it is kept.
        if (auto notice = rollbackStore_->unreadableRecordNotice()) {
            result.blocked.push_back(std::move(*notice));
        }
        return result;
    }

    RollbackRun run;
    run.stored = *stored;
    run.savedNow = preferencesStore_->loadResult().preferences;
    run.showRestoredValues = run.savedNow.softwareColorCorrectionEnabled;
    findRollbackDisplays(run, activeDisplays);
    if (!saveRollbackIntent(run, result)) return result;
    restoreRollbackTables(run, result);
    saveRestoredValues(run, *preferencesReservation, activeDisplays, result);
    finishRollback(run, result);
    return result;
}

void DisplayDesiredStateApplier::findRollbackDisplays(RollbackRun& run,
                                                      const std::vector<DisplaySnapshot>& activeDisplays) const {
    // In ascending order of identity raw value (the map's byte order of UTF-8 is code-point
    // order). A display is found by identity alone: the saved number may belong to another
    // display by now.
    for (const auto& [identity, previous] : run.stored.previousAdjustmentsByDisplayIdentity) {
        const DisplaySnapshot* match = nullptr;
        std::size_t matchCount = 0;
        for (const auto& display : activeDisplays) {
            if (DisplayIdentity::of(display).rawValue == identity) {
                match = &display;
                ++matchCount;
            }
        }
        if (matchCount != 1) {
            run.failures.push_back(
                run.displayNameOf(identity) + ": " +
                (matchCount == 0 ? "no matching active display" : "multiple active displays share the saved identity") +
                "; rollback skipped to avoid using a stale display ID.");
            run.unresolved.insert(identity);
            continue;
        }
        run.writable.emplace(identity, match->id);
    }
}

bool DisplayDesiredStateApplier::saveRollbackIntent(RollbackRun& run, DisplayDesiredStateCommandResult& result) const {
    using Status = RecoveryJournalStatus;
    // What is saved now and what this rollback writes, under the id of the record it rolls back.
    // Without it stored nothing is written, so that a kill or a failed save later on is found and
    // repaired by the next command.
    auto& intent = run.intent;
    intent.action = DisplayDesiredStateIntent::Action::rollback;
    intent.journalEntryID = UUID::random();
    intent.change.id = run.stored.id;
    intent.change.createdAt = run.stored.createdAt;
    intent.change.adjustmentStorageKeysByIdentity.emplace();
    for (const auto& [identity, displayID] : run.writable) {
        intent.change.previousAdjustmentsByDisplayIdentity[identity] = run.savedValueOf(identity);
        intent.change.appliedAdjustmentsByDisplayIdentity[identity] =
            run.stored.previousAdjustmentsByDisplayIdentity.at(identity);
        intent.change.displayNamesByIdentity[identity] = run.displayNameOf(identity);
        intent.change.displayIDsByIdentity[identity] = displayID;
        (*intent.change.adjustmentStorageKeysByIdentity)[identity] = run.storageKeyOf(identity);
    }
    if (run.writable.empty()) return true;
    std::string intentProblem;
    if (!saveIntentVerified(intent, &intentProblem)) {
        (void)rollbackStore_->clearIntent();
        result.blocked = {withCause(rollbackIntentUnavailableText, intentProblem)};
        addJournalEntry(result.warnings,
                        journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback incomplete",
                                     joinedLines(result.blocked), {}));
        return false;
    }
    reachStep("rollback", intentSavedStep);
    return true;
}

void DisplayDesiredStateApplier::restoreRollbackTables(RollbackRun& run,
                                                       DisplayDesiredStateCommandResult& result) const {
    // A display whose saved value already is the one to restore is restored once its table shows
    // it, like any other; only its saved value needs no save.
    for (const auto& [identity, displayID] : run.writable) {
        const auto& previous = run.stored.previousAdjustmentsByDisplayIdentity.at(identity);
        const auto displayName = run.displayNameOf(identity);
        const ColorAdjustment shown = run.showRestoredValues ? previous : ColorAdjustment{};
        if (const auto error = gammaController_->apply(shown, displayID)) {
            run.failures.push_back(displayName + ": " + error->description());
            run.unresolved.insert(identity);
            continue;
        }
        reachStep("rollback", tableWrittenStep);
        if (run.savedValueOf(identity) == previous) run.alreadySaved.insert(identity);
        result.rolledBack.push_back({identity, displayName, previous});
    }
}

void DisplayDesiredStateApplier::saveRestoredValues(RollbackRun& run, const PreferencesWriteReservation& reservation,
                                                    const std::vector<DisplaySnapshot>& activeDisplays,
                                                    DisplayDesiredStateCommandResult& result) const {
    // The restored values, merged into the latest stored preferences.
    std::vector<DisplayDesiredStateRollbackItem> toSave;
    for (const auto& item : result.rolledBack) {
        if (!run.alreadySaved.contains(item.identityRawValue)) toSave.push_back(item);
    }
    if (toSave.empty()) return;
    std::string saveProblem;
    const auto saved = reservation.mutateLatest(
        [&](Preferences& latest) {
            for (const auto& item : toSave) {
                latest.displayAdjustments[run.storageKeyOf(item.identityRawValue)] = item.restored;
            }
        },
        &saveProblem);
    if (saved) {
        reachStep("rollback", valuesSavedStep);
        return;
    }
    // Not saved: the displays go back to what is saved, so that screen and saved values agree,
    // and their entries stay in the record for a later rollback.
    run.failures.push_back(withCause(rollbackNotPersistedText, saveProblem));
    std::vector<std::string> setBack;
    for (const auto& item : toSave) {
        run.unresolved.insert(item.identityRawValue);
        if (const auto problem =
                showSavedValues(item.identityRawValue, item.displayName, run.savedValueOf(item.identityRawValue),
                                run.showRestoredValues, activeDisplays)) {
            run.failures.push_back(*problem);
            run.keepIntent = true;
        } else {
            setBack.push_back(item.displayName);
        }
    }
    if (!setBack.empty()) {
        run.failures.push_back(std::string(setBackAfterUnsavedText) + " " + displayNameList(setBack) + ".");
    }
    std::erase_if(result.rolledBack, [&](const DisplayDesiredStateRollbackItem& item) {
        return !run.alreadySaved.contains(item.identityRawValue);
    });
}

void DisplayDesiredStateApplier::finishRollback(RollbackRun& run, DisplayDesiredStateCommandResult& result) const {
    using Status = RecoveryJournalStatus;
    const auto journalID = run.intent.journalEntryID;
    if (!run.failures.empty()) {
        // Keep exactly what still needs restoring.
        std::string keepProblem;
        if (!saveVerified(rollbackSubset(run.stored, run.unresolved), &keepProblem)) {
            run.failures.push_back(withCause(unresolvedRollbackLostText, keepProblem));
        }
        reachStep("rollback", rollbackRecordSavedStep);
        addJournalEntry(result.warnings,
                        journalEntry(rollbackActionTitle, result.rolledBack.empty() ? Status::blocked : Status::partial,
                                     "display.toml rollback incomplete", joinedLines(run.failures), {}, journalID));
    } else {
        rollbackStore_->clearLastRollback();
        reachStep("rollback", rollbackRecordSavedStep);
        addJournalEntry(
            result.warnings,
            journalEntry(rollbackActionTitle, Status::undone, "Rolled back display.toml desired state",
                         "Restored " + std::to_string(result.rolledBack.size()) + " saved software display value(s).",
                         {}, journalID));
    }
    reachStep("rollback", journalWrittenStep);
    if (!run.keepIntent) {
        (void)rollbackStore_->clearIntent();
    }
    result.blocked = std::move(run.failures);
}

} // namespace ulvo
