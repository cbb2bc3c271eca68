#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {

DisplayDesiredStateCommandResult DisplayDesiredStateApplier::rollback(
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    using Status = RecoveryJournalStatus;
    DisplayDesiredStateCommandResult result;
    result.action = "rollback";

    // From reading the record to the journal entry no apply or other rollback of any process runs.
    std::string lockProblem;
    const auto applyLock = rollbackStore_->acquireApplyLock(&lockProblem);
    if (!applyLock) {
        result.blocked = {withCause(rollbackLockUnavailableText, lockProblem)};
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback incomplete",
                                     joinedLines(result.blocked), {}));
        return result;
    }

    // The preferences lock too, before the first display is written.
    std::string preferencesProblem;
    const auto preferencesReservation = preferencesStore_->reserveWrite(&preferencesProblem);
    if (!preferencesReservation) {
        result.blocked = {withCause(rollbackPreferencesUnavailableText, preferencesProblem)};
        return result;
    }

    // An interrupted command's displays show their saved values again first; its finished steps
    // may have changed the record this rollback reads.
    auto repair = repairIntent(activeDisplays);
    result.interrupted = std::move(repair.repaired);
    if (!repair.blockers.empty()) {
        result.blocked = std::move(repair.blockers);
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback incomplete",
                                     joinedLines(result.blocked), {}));
        return result;
    }

    // Without a record there is nothing to restore.
    const auto stored = rollbackStore_->loadLastRollback();
    if (!stored) {
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "No display.toml rollback available",
                                     "No successful display-config apply rollback record was found.", {}));
        result.blocked = {std::string(noRollbackText)};
        // A record that is there but unreadable is not "none": the user hears that it is kept.
        if (auto notice = rollbackStore_->unreadableRecordNotice()) {
            result.blocked.push_back(std::move(*notice));
        }
        return result;
    }

    // Whether the screens show the restored values or the neutral adjustment, and what is saved
    // now: an entry whose saved value already is the one to restore changes nothing.
    const auto savedNow = preferencesStore_->loadResult().preferences;
    const bool showRestoredValues = savedNow.softwareColorCorrectionEnabled;
    const auto storageKeyOf = [&stored](const std::string& identity) {
        if (stored->adjustmentStorageKeysByIdentity) {
            const auto found = stored->adjustmentStorageKeysByIdentity->find(identity);
            if (found != stored->adjustmentStorageKeysByIdentity->end()) {
                return found->second;
            }
        }
        return identity;
    };
    const auto savedValueOf = [&](const std::string& identity) {
        const auto found = savedNow.displayAdjustments.find(storageKeyOf(identity));
        return found == savedNow.displayAdjustments.end() ? ColorAdjustment{} : found->second;
    };
    const auto displayNameOf = [&stored](const std::string& identity) {
        const auto name = stored->displayNamesByIdentity.find(identity);
        return name == stored->displayNamesByIdentity.end() ? identity : name->second;
    };

    // In ascending order of identity raw value (the map's byte order of UTF-8 is code-point
    // order). A display is found by identity alone: the saved number may belong to another
    // display by now.
    std::vector<std::string> failures;
    std::set<std::string> unresolved;
    std::map<std::string, DisplayID> writable;
    for (const auto& [identity, previous] : stored->previousAdjustmentsByDisplayIdentity) {
        const DisplaySnapshot* match = nullptr;
        std::size_t matchCount = 0;
        for (const auto& display : activeDisplays) {
            if (DisplayIdentity::of(display).rawValue == identity) {
                match = &display;
                ++matchCount;
            }
        }
        if (matchCount != 1) {
            failures.push_back(
                displayNameOf(identity) + ": " +
                (matchCount == 0 ? "no matching active display" : "multiple active displays share the saved identity") +
                "; rollback skipped to avoid using a stale display ID.");
            unresolved.insert(identity);
            continue;
        }
        writable.emplace(identity, match->id);
    }

    // The intent, before the first table: what is saved now and what this rollback writes, under
    // the id of the record it rolls back. Without it stored nothing is written, so that a kill or
    // a failed save later on is found and repaired by the next command.
    DisplayDesiredStateIntent intent;
    intent.action = DisplayDesiredStateIntent::Action::rollback;
    intent.journalEntryID = UUID::random();
    intent.change.id = stored->id;
    intent.change.createdAt = stored->createdAt;
    intent.change.adjustmentStorageKeysByIdentity.emplace();
    for (const auto& [identity, displayID] : writable) {
        intent.change.previousAdjustmentsByDisplayIdentity[identity] = savedValueOf(identity);
        intent.change.appliedAdjustmentsByDisplayIdentity[identity] =
            stored->previousAdjustmentsByDisplayIdentity.at(identity);
        intent.change.displayNamesByIdentity[identity] = displayNameOf(identity);
        intent.change.displayIDsByIdentity[identity] = displayID;
        (*intent.change.adjustmentStorageKeysByIdentity)[identity] = storageKeyOf(identity);
    }
    if (!writable.empty()) {
        std::string intentProblem;
        if (!saveIntentVerified(intent, &intentProblem)) {
            (void)rollbackStore_->clearIntent();
            result.blocked = {withCause(rollbackIntentUnavailableText, intentProblem)};
            addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback incomplete",
                                         joinedLines(result.blocked), {}));
            return result;
        }
        reachStep("rollback", intentSavedStep);
    }

    // Displays whose saved value already was the one to restore: their tables are loaded again,
    // but they count as nothing restored.
    std::vector<std::string> alreadyRestored;
    for (const auto& [identity, displayID] : writable) {
        const auto& previous = stored->previousAdjustmentsByDisplayIdentity.at(identity);
        const auto displayName = displayNameOf(identity);
        const ColorAdjustment shown = showRestoredValues ? previous : ColorAdjustment{};
        if (const auto error = gammaController_->apply(shown, displayID)) {
            failures.push_back(displayName + ": " + error->description());
            unresolved.insert(identity);
            continue;
        }
        reachStep("rollback", tableWrittenStep);
        if (savedValueOf(identity) == previous) {
            alreadyRestored.push_back(displayName);
            continue;
        }
        result.rolledBack.push_back({identity, displayName, previous});
    }

    // The restored values, merged into the latest stored preferences.
    bool keepIntent = false;
    if (!result.rolledBack.empty()) {
        std::string saveProblem;
        const auto saved = preferencesReservation->mutateLatest(
            [&](Preferences& latest) {
                for (const auto& item : result.rolledBack) {
                    latest.displayAdjustments[storageKeyOf(item.identityRawValue)] = item.restored;
                }
            },
            &saveProblem);
        if (!saved) {
            // Not saved: the displays go back to what is saved, so that screen and saved values
            // agree, and every entry stays in the record for a later rollback.
            failures.push_back(withCause(rollbackNotPersistedText, saveProblem));
            std::vector<std::string> setBack;
            for (const auto& item : result.rolledBack) {
                unresolved.insert(item.identityRawValue);
                if (const auto problem =
                        showSavedValues(item.identityRawValue, item.displayName, savedValueOf(item.identityRawValue),
                                        showRestoredValues, activeDisplays)) {
                    failures.push_back(*problem);
                    keepIntent = true;
                } else {
                    setBack.push_back(item.displayName);
                }
            }
            if (!setBack.empty()) {
                failures.push_back(std::string(setBackAfterUnsavedText) + " " + displayNameList(setBack) + ".");
            }
            result.rolledBack.clear();
        } else {
            reachStep("rollback", valuesSavedStep);
        }
    }

    // Nothing restored at all is no rollback done, whatever was loaded again.
    if (failures.empty() && result.rolledBack.empty() && !alreadyRestored.empty()) {
        rollbackStore_->clearLastRollback();
        reachStep("rollback", rollbackRecordSavedStep);
        result.blocked = {std::string(rollbackChangedNothingText) + " " + displayNameList(alreadyRestored) + "."};
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback changed nothing",
                                     joinedLines(result.blocked), {}, intent.journalEntryID));
        reachStep("rollback", journalWrittenStep);
        (void)rollbackStore_->clearIntent();
        return result;
    }

    // Keep exactly what still needs restoring.
    if (!failures.empty()) {
        std::string keepProblem;
        if (!saveVerified(rollbackSubset(*stored, unresolved), &keepProblem)) {
            failures.push_back(withCause(unresolvedRollbackLostText, keepProblem));
        }
        reachStep("rollback", rollbackRecordSavedStep);
        addJournalEntry(journalEntry(rollbackActionTitle, result.rolledBack.empty() ? Status::blocked : Status::partial,
                                     "display.toml rollback incomplete", joinedLines(failures), {},
                                     intent.journalEntryID));
    } else {
        rollbackStore_->clearLastRollback();
        reachStep("rollback", rollbackRecordSavedStep);
        addJournalEntry(
            journalEntry(rollbackActionTitle, Status::undone, "Rolled back display.toml desired state",
                         "Restored " + std::to_string(result.rolledBack.size()) + " saved software display value(s).",
                         {}, intent.journalEntryID));
    }
    reachStep("rollback", journalWrittenStep);
    if (!keepIntent) {
        (void)rollbackStore_->clearIntent();
    }
    result.blocked = std::move(failures);
    return result;
}

} // namespace ulvo
