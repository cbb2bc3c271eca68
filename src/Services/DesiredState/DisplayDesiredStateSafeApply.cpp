#include <map>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/UUID.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {

DisplayDesiredStateApplier::SafeApplyOutcome DisplayDesiredStateApplier::applySafe(
    DisplayDesiredStateIntent::Action action, const std::vector<SafeApplyTarget>& targets, bool showChosenValues,
    const std::vector<DisplaySnapshot>& visibleDisplays) const {
    using Refusal = SafeApplyOutcome::Refusal;
    SafeApplyOutcome outcome;
    const auto refuse = [&](Refusal refusal, std::string cause) {
        outcome.refusal = refusal;
        outcome.refusalCause = std::move(cause);
        return outcome;
    };
    const std::string step(rawValue(action));

    // Every lock this call takes shares the one bound, and all are taken before the first write,
    // in the order an apply takes them.
    platform::LockWaitBudget lockWait;
    std::string lockProblem;
    const auto applyLock = rollbackStore_->acquireApplyLock(&lockProblem);
    if (!applyLock) return refuse(Refusal::applyLock, lockProblem);
    std::string preferencesProblem;
    const auto reservation = preferencesStore_->reserveWrite(&preferencesProblem);
    if (!reservation) return refuse(Refusal::preferences, preferencesProblem);

    // An interrupted command's displays show their saved values again before this one writes.
    auto repair = repairIntent(visibleDisplays);
    outcome.repaired = std::move(repair.repaired);
    outcome.warnings = std::move(repair.warnings);
    if (!repair.blockers.empty()) return refuse(Refusal::interrupted, joinedLines(repair.blockers));

    // Where each display's values are saved, decided against what is stored now (nobody else
    // saves while the reservation is held), and what is saved there.
    const auto saved = preferencesStore_->loadResult().preferences.displayAdjustments;
    const DisplayAdjustmentKeying::VisibleDisplays visible(visibleDisplays);
    std::vector<std::string> keys;
    DisplayDesiredStateIntent intent;
    intent.action = action;
    intent.journalEntryID = UUID::random();
    intent.change.id = intent.journalEntryID;
    intent.change.createdAt = DisplayDesiredStateRollbackRecord::storableDate(clock_->now());
    intent.change.adjustmentStorageKeysByIdentity.emplace();
    for (const auto& target : targets) {
        const auto key = DisplayAdjustmentKeying::decision(target.display, visible, saved).storageKey;
        const auto before = saved.find(key);
        intent.change.previousAdjustmentsByDisplayIdentity[key] =
            before == saved.end() ? ColorAdjustment{} : before->second;
        intent.change.appliedAdjustmentsByDisplayIdentity[key] = target.chosen;
        intent.change.displayNamesByIdentity[key] = target.displayName;
        intent.change.displayIDsByIdentity[key] = target.display.id;
        (*intent.change.adjustmentStorageKeysByIdentity)[key] = key;
        keys.push_back(key);
    }
    if (!targets.empty()) {
        std::string intentProblem;
        if (!saveIntentVerified(intent, &intentProblem)) {
            (void)rollbackStore_->clearIntent();
            return refuse(Refusal::intent, intentProblem);
        }
        reachStep(step, intentSavedStep);
    }

    // Each display on its own; a failure does not stop the others.
    std::vector<std::size_t> written;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto& target = targets[index];
        auto error = gammaController_->apply(showChosenValues ? target.chosen : ColorAdjustment{}, target.display.id);
        if (!error) {
            written.push_back(index);
            reachStep(step, tableWrittenStep);
        }
        outcome.writeErrors.push_back(std::move(error));
    }

    bool keepIntent = false;
    if (!written.empty()) {
        std::string saveProblem;
        const auto stored = reservation->mutateLatest(
            [&](Preferences& latest) {
                for (const auto index : written) latest.displayAdjustments[keys[index]] = targets[index].chosen;
            },
            &saveProblem);
        if (stored) {
            reachStep(step, valuesSavedStep);
        } else {
            // Not saved: the written displays go back to what is saved, so that no screen shows a
            // colour the next start would not bring back. One that cannot be set back keeps the
            // intent, for the next command to repair.
            outcome.notSavedCause = saveProblem;
            for (const auto index : written) {
                const auto& target = targets[index];
                const auto& previous = intent.change.previousAdjustmentsByDisplayIdentity.at(keys[index]);
                if (showSavedValuesOn({target.display.id}, target.displayName, previous, showChosenValues)) {
                    outcome.notSetBack.push_back(target.displayName);
                    keepIntent = true;
                }
            }
        }
    }
    if (!keepIntent && !targets.empty()) {
        (void)rollbackStore_->clearIntent();
    }
    return outcome;
}

} // namespace ulvo
