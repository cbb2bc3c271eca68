#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {
namespace {

// "A, B and C".
std::string rollbackDisplayNameList(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index > 0) {
            joined += index + 1 == names.size() ? " and " : ", ";
        }
        joined += names[index];
    }
    return joined;
}

} // namespace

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

    // Without a record there is nothing to restore.
    const auto stored = rollbackStore_->loadLastRollback();
    if (!stored) {
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "No display.toml rollback available",
                                     "No successful G002 apply rollback record was found.", {}));
        result.blocked = {std::string(noRollbackText)};
        // A record that is there but unreadable is not "none": the user hears that it is kept.
        if (auto notice = rollbackStore_->unreadableRecordNotice()) {
            result.blocked.push_back(std::move(*notice));
        }
        return result;
    }

    // The preferences lock too, before the first display is written.
    std::string preferencesProblem;
    const auto preferencesReservation = preferencesStore_->reserveWrite(&preferencesProblem);
    if (!preferencesReservation) {
        result.blocked = {withCause(rollbackPreferencesUnavailableText, preferencesProblem)};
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

    std::vector<std::string> activeIdentities;
    activeIdentities.reserve(activeDisplays.size());
    for (const auto& display : activeDisplays) {
        activeIdentities.push_back(DisplayIdentity::of(display).rawValue);
    }

    // In ascending order of identity raw value (the map's byte order of UTF-8 is code-point
    // order). A display is found by identity alone: the saved number may belong to another
    // display by now.
    std::vector<std::string> failures;
    std::set<std::string> unresolved;
    // Displays whose saved value already was the one to restore: their tables are loaded again,
    // but they count as nothing restored.
    std::vector<std::string> alreadyRestored;
    for (const auto& [identity, previous] : stored->previousAdjustmentsByDisplayIdentity) {
        const auto name = stored->displayNamesByIdentity.find(identity);
        const std::string displayName = name == stored->displayNamesByIdentity.end() ? identity : name->second;

        const DisplaySnapshot* match = nullptr;
        std::size_t matchCount = 0;
        for (std::size_t index = 0; index < activeDisplays.size(); ++index) {
            if (activeIdentities[index] == identity) {
                match = &activeDisplays[index];
                ++matchCount;
            }
        }
        if (matchCount != 1) {
            failures.push_back(
                displayName + ": " +
                (matchCount == 0 ? "no matching active display" : "multiple active displays share the saved identity") +
                "; rollback skipped to avoid using a stale display ID.");
            unresolved.insert(identity);
            continue;
        }

        const ColorAdjustment shown = showRestoredValues ? previous : ColorAdjustment{};
        if (const auto error = gammaController_->apply(shown, match->id)) {
            failures.push_back(displayName + ": " + error->description());
            unresolved.insert(identity);
            continue;
        }
        if (savedValueOf(identity) == previous) {
            alreadyRestored.push_back(displayName);
            continue;
        }
        result.rolledBack.push_back({identity, displayName, previous});
    }

    // The restored values, merged into the latest stored preferences.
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
            for (const auto& item : result.rolledBack) {
                unresolved.insert(item.identityRawValue);
            }
            failures.push_back(withCause(rollbackNotPersistedText, saveProblem));
        }
    }

    // Nothing restored at all is no rollback done, whatever was loaded again.
    if (failures.empty() && result.rolledBack.empty() && !alreadyRestored.empty()) {
        rollbackStore_->clearLastRollback();
        rollbackStore_->clearPendingRollback();
        result.blocked = {std::string(rollbackChangedNothingText) + " " + rollbackDisplayNameList(alreadyRestored) + "."};
        addJournalEntry(journalEntry(rollbackActionTitle, Status::blocked, "display.toml rollback changed nothing",
                                     joinedLines(result.blocked), {}));
        return result;
    }

    // Keep exactly what still needs restoring. A record an interrupted apply left is no longer
    // anyone's: its apply never completed, and this rollback used the last completed one.
    rollbackStore_->clearPendingRollback();
    if (!failures.empty()) {
        std::string keepProblem;
        if (!saveVerified(rollbackSubset(*stored, unresolved), &keepProblem)) {
            failures.push_back(withCause(unresolvedRollbackLostText, keepProblem));
        }
        addJournalEntry(journalEntry(rollbackActionTitle, result.rolledBack.empty() ? Status::blocked : Status::partial,
                                     "display.toml rollback incomplete", joinedLines(failures), {}));
    } else {
        rollbackStore_->clearLastRollback();
        addJournalEntry(journalEntry(
            rollbackActionTitle, Status::undone, "Rolled back display.toml desired state",
            "Restored " + std::to_string(result.rolledBack.size()) + " saved software display value(s).", {}));
    }
    result.blocked = std::move(failures);
    return result;
}

} // namespace ulvo
