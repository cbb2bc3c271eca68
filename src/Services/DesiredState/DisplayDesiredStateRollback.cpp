#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {

DisplayDesiredStateCommandResult DisplayDesiredStateApplier::rollback(
    const std::vector<DisplaySnapshot>& activeDisplays) const {
    using Status = QuillaneRecoveryJournalStatus;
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

    // Whether the screens show the restored values or the neutral adjustment.
    const bool showRestoredValues = preferencesStore_->loadResult().preferences.softwareColorCorrectionEnabled;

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
        result.rolledBack.push_back({identity, displayName, previous});
    }

    // The restored values, merged into the latest stored preferences.
    if (!result.rolledBack.empty()) {
        std::string saveProblem;
        const auto saved = preferencesReservation->mutateLatest(
            [&](QuillanePreferences& latest) {
                for (const auto& item : result.rolledBack) {
                    std::string key = item.identityRawValue;
                    if (stored->adjustmentStorageKeysByIdentity) {
                        const auto found = stored->adjustmentStorageKeysByIdentity->find(item.identityRawValue);
                        if (found != stored->adjustmentStorageKeysByIdentity->end()) {
                            key = found->second;
                        }
                    }
                    latest.displayAdjustments[key] = item.restored;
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

    // Keep exactly what still needs restoring.
    if (!failures.empty()) {
        if (!saveVerified(rollbackSubset(*stored, unresolved))) {
            failures.emplace_back(unresolvedRollbackLostText);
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
