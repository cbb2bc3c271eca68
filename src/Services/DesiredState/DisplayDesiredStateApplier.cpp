#include "Services/DesiredState/DisplayDesiredStateApplier.h"

#include <stdexcept>
#include <utility>

#include "Models/UUID.h"
#include "Platform/Shared/BoundedPrivateLock.h"

namespace ulvo {
namespace {

using Status = RecoveryJournalStatus;

bool isSafeSoftwareBrightness(double value) {
    // Written so that a value that is not a number is unsafe too.
    return value >= DisplayDesiredStateApplier::minimumSafeSoftwareBrightness &&
           value <= DisplayDesiredStateApplier::maximumSafeSoftwareBrightness;
}

std::string unsafeBrightnessText(const DisplayDesiredStateChange& change) {
    return change.displayName + ": softwareBrightness must remain within the safe range 0.1...1.5.";
}

} // namespace

DisplayDesiredStateApplier::DisplayDesiredStateApplier(
    std::shared_ptr<PreferencesStoring> preferencesStore,
    std::shared_ptr<DisplayDesiredStateRollbackStoring> rollbackStore,
    std::shared_ptr<RecoveryJournalStoring> recoveryJournalStore, std::shared_ptr<GammaControlling> gammaController,
    std::shared_ptr<const Clock> clock, StepObserver stepReached)
    : preferencesStore_(std::move(preferencesStore)), rollbackStore_(std::move(rollbackStore)),
      recoveryJournalStore_(std::move(recoveryJournalStore)), gammaController_(std::move(gammaController)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()), stepReached_(std::move(stepReached)) {
    if (!preferencesStore_ || !rollbackStore_ || !recoveryJournalStore_ || !gammaController_) {
        throw std::invalid_argument("the desired-state applier needs all of its collaborators");
    }
}

DisplayDesiredStateRollbackRecord DisplayDesiredStateApplier::rollbackSubset(
    const DisplayDesiredStateRollbackRecord& record, const std::set<std::string>& identities) {
    DisplayDesiredStateRollbackRecord cut;
    cut.id = record.id;
    cut.createdAt = record.createdAt;
    cut.previousAdjustmentsByDisplayIdentity = subset(record.previousAdjustmentsByDisplayIdentity, identities);
    cut.appliedAdjustmentsByDisplayIdentity = subset(record.appliedAdjustmentsByDisplayIdentity, identities);
    cut.displayNamesByIdentity = subset(record.displayNamesByIdentity, identities);
    cut.displayIDsByIdentity = subset(record.displayIDsByIdentity, identities);
    if (record.adjustmentStorageKeysByIdentity) {
        cut.adjustmentStorageKeysByIdentity = subset(*record.adjustmentStorageKeysByIdentity, identities);
    }
    return cut;
}

std::string DisplayDesiredStateApplier::joinedLines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += text;
    }
    return joined;
}

std::string DisplayDesiredStateApplier::displayNameList(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index > 0) {
            joined += index + 1 == names.size() ? " and " : ", ";
        }
        joined += names[index];
    }
    return joined;
}

std::string DisplayDesiredStateApplier::withCause(std::string_view text, const std::string& cause) {
    return cause.empty() ? std::string(text) : std::string(text) + " " + cause;
}

RecoveryJournalEntry DisplayDesiredStateApplier::journalEntry(std::string_view actionTitle,
                                                              RecoveryJournalStatus status, std::string summary,
                                                              std::string detail,
                                                              const std::vector<DisplayDesiredStateChange>& targets,
                                                              std::optional<UUID> id) const {
    RecoveryJournalEntry entry;
    entry.id = id.value_or(UUID::random());
    entry.createdAt = clock_->now();
    entry.status = status;
    entry.actionTitle = std::string(actionTitle);
    entry.summary = std::move(summary);
    entry.detail = std::move(detail);
    for (const auto& change : targets) {
        entry.targets.push_back({change.displayID, change.identityRawValue, change.displayName});
    }
    return entry;
}

void DisplayDesiredStateApplier::addJournalEntry(std::vector<std::string>& warnings, RecoveryJournalEntry entry) const {
    auto journal = recoveryJournalStore_->loadResult().journal;
    // The store merges with whatever another process stored meanwhile.
    std::string problem;
    if (!recoveryJournalStore_->saveReportingProblem(journal.appending(std::move(entry)), &problem)) {
        warnings.push_back(withCause(journalNotStoredText, problem));
    }
}

bool DisplayDesiredStateApplier::saveVerified(const DisplayDesiredStateRollbackRecord& rollback,
                                              std::string* cause) const {
    auto problem = rollbackStore_->saveLastRollback(rollback);
    if (rollbackStore_->loadLastRollback() == rollback) {
        return true;
    }
    *cause = problem.value_or("");
    return false;
}

bool DisplayDesiredStateApplier::saveIntentVerified(const DisplayDesiredStateIntent& intent, std::string* cause) const {
    auto problem = rollbackStore_->saveIntent(intent);
    if (rollbackStore_->loadIntent() == intent) {
        return true;
    }
    *cause = problem.value_or("");
    return false;
}

bool DisplayDesiredStateApplier::journalHolds(const UUID& id) const {
    for (const auto& entry : recoveryJournalStore_->loadResult().journal.entries) {
        if (entry.id == id) return true;
    }
    return false;
}

void DisplayDesiredStateApplier::reachStep(std::string_view action, std::string_view step) const {
    if (stepReached_) stepReached_(action, step);
}

std::optional<std::vector<std::string>> DisplayDesiredStateApplier::refusalOf(
    const DisplayDesiredStatePlan& plan, const std::vector<DisplayDesiredStateChange>& planned,
    std::vector<std::string>& warnings) const {
    // A plan that carries anything but safe software values is refused whole.
    bool onlySafeSoftware = true;
    for (const auto& change : plan.changes) {
        onlySafeSoftware = onlySafeSoftware && change.isSafeSoftwareOnly;
    }
    if (!plan.blockedReasons.empty() || !onlySafeSoftware) {
        addJournalEntry(warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                               joinedLines(plan.blockedReasons), plan.changes));
        return plan.blockedReasons.empty() ? std::vector<std::string>{std::string(unsafePlanText)}
                                           : plan.blockedReasons;
    }
    if (planned.empty()) return std::nullopt;

    // Software brightness outside the safe range refuses the whole plan.
    std::vector<DisplayDesiredStateChange> unsafe;
    std::vector<std::string> reasons;
    for (const auto& change : planned) {
        if (!isSafeSoftwareBrightness(change.desired.softwareBrightness)) {
            unsafe.push_back(change);
            reasons.push_back(unsafeBrightnessText(change));
        }
    }
    if (unsafe.empty()) return std::nullopt;
    addJournalEntry(warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                           joinedLines(reasons), unsafe));
    return reasons;
}

DisplayDesiredStateRollbackRecord DisplayDesiredStateApplier::rollbackRecordFor(
    const std::vector<DisplayDesiredStateChange>& planned, const Preferences& preferences) const {
    // What this apply replaces, by identity (unique within a plan).
    DisplayDesiredStateRollbackRecord rollback;
    rollback.id = UUID::random();
    rollback.createdAt = DisplayDesiredStateRollbackRecord::storableDate(clock_->now());
    rollback.adjustmentStorageKeysByIdentity.emplace();
    for (const auto& change : planned) {
        const auto saved = preferences.displayAdjustments.find(change.adjustmentStorageKey);
        rollback.previousAdjustmentsByDisplayIdentity[change.identityRawValue] =
            saved == preferences.displayAdjustments.end() ? ColorAdjustment{} : saved->second;
        rollback.appliedAdjustmentsByDisplayIdentity[change.identityRawValue] = change.desired;
        rollback.displayNamesByIdentity[change.identityRawValue] = change.displayName;
        rollback.displayIDsByIdentity[change.identityRawValue] = change.displayID;
        (*rollback.adjustmentStorageKeysByIdentity)[change.identityRawValue] = change.adjustmentStorageKey;
    }
    return rollback;
}

std::vector<std::string> DisplayDesiredStateApplier::writeDisplays(
    const std::vector<DisplayDesiredStateChange>& planned, bool showChosenValues,
    std::vector<DisplayDesiredStateChange>& applied) const {
    // Each display on its own; a failure does not stop the others.
    std::vector<std::string> failures;
    for (const auto& change : planned) {
        const ColorAdjustment shown = showChosenValues ? change.desired : ColorAdjustment{};
        if (const auto error = gammaController_->apply(shown, change.displayID)) {
            failures.push_back(change.displayName + ": " + error->description());
            continue;
        }
        applied.push_back(change);
        reachStep("apply", tableWrittenStep);
    }
    return failures;
}

bool DisplayDesiredStateApplier::storeAppliedValues(PreferencesWriteReservation& reservation,
                                                    const std::vector<DisplayDesiredStateChange>& applied,
                                                    DisplayDesiredStateRollbackRecord& rollback,
                                                    std::vector<std::string>& failures) const {
    // The written displays' values, merged into the latest stored preferences. What each one
    // replaced is read inside the same locked read-modify-write: another process may have saved a
    // newer value since the rollback record was made, and that value is what a rollback must put
    // back.
    std::map<std::string, ColorAdjustment> replaced;
    std::string saveProblem;
    const auto saved = reservation.mutateLatest(
        [&](Preferences& latest) {
            replaced.clear();
            for (const auto& change : applied) {
                const auto found = latest.displayAdjustments.find(change.adjustmentStorageKey);
                replaced[change.identityRawValue] =
                    found == latest.displayAdjustments.end() ? ColorAdjustment{} : found->second;
                latest.displayAdjustments[change.adjustmentStorageKey] = change.desired;
            }
        },
        &saveProblem);
    if (!saved) {
        failures.push_back(withCause(applyNotPersistedText, saveProblem));
        return false;
    }
    bool rollbackChanged = false;
    for (const auto& [identity, adjustment] : replaced) {
        auto& previous = rollback.previousAdjustmentsByDisplayIdentity[identity];
        if (previous != adjustment) {
            previous = adjustment;
            rollbackChanged = true;
        }
    }
    return rollbackChanged;
}

DisplayDesiredStateCommandResult DisplayDesiredStateApplier::apply(
    const DisplayDesiredStatePlan& plan, const std::vector<DisplaySnapshot>& activeDisplays) const {
    DisplayDesiredStateCommandResult result;
    result.action = "apply";
    result.plan = plan;

    // Only planned changes are written.
    std::vector<DisplayDesiredStateChange> planned;
    for (const auto& change : plan.changes) {
        if (change.status == DisplayDesiredStatePlan::Status::planned) {
            planned.push_back(change);
        }
    }
    // Every lock this call takes shares the one bound.
    platform::LockWaitBudget lockWait;
    if (auto refusal = refusalOf(plan, planned, result.warnings)) {
        result.blocked = std::move(*refusal);
        return result;
    }
    // Nothing to write and nothing an interrupted command left: no lock is needed.
    if (planned.empty() && !rollbackStore_->loadIntent()) {
        addJournalEntry(result.warnings,
                        journalEntry(applyActionTitle, Status::skipped, "No display.toml changes",
                                     "Desired state already matches saved software values.", plan.changes));
        return result;
    }

    // From here to the journal entry no other apply or rollback of any process runs.
    std::string lockProblem;
    const auto applyLock = rollbackStore_->acquireApplyLock(&lockProblem);
    if (!applyLock) {
        result.blocked = {withCause(applyLockUnavailableText, lockProblem)};
        addJournalEntry(result.warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                                      joinedLines(result.blocked), plan.changes));
        return result;
    }

    // The preferences lock too, before anything is written: a refusal now leaves every display,
    // the rollback record and the preferences as they were, and adds only its journal entry.
    std::string preferencesProblem;
    auto preferencesReservation = preferencesStore_->reserveWrite(&preferencesProblem);
    if (!preferencesReservation) {
        result.blocked = {withCause(applyPreferencesUnavailableText, preferencesProblem)};
        addJournalEntry(result.warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                                      joinedLines(result.blocked), plan.changes));
        return result;
    }

    // What an interrupted command left comes first: until its displays show their saved values
    // again, nothing planned against those values can be trusted on screen.
    auto repair = repairIntent(activeDisplays);
    result.interrupted = std::move(repair.repaired);
    result.warnings = std::move(repair.warnings);
    if (!repair.blockers.empty()) {
        result.blocked = std::move(repair.blockers);
        addJournalEntry(result.warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                                      joinedLines(result.blocked), plan.changes));
        return result;
    }
    if (planned.empty()) {
        addJournalEntry(result.warnings,
                        journalEntry(applyActionTitle, Status::skipped, "No display.toml changes",
                                     "Desired state already matches saved software values.", plan.changes));
        return result;
    }

    const auto preferences = preferencesStore_->loadResult().preferences;
    auto rollback = rollbackRecordFor(planned, preferences);

    // The intent: without it stored and read back nothing is written. It is kept apart from the
    // last completed apply's record, which stays as it is until this apply's values are saved.
    // The journal entry shares the record's id, so that a record can be traced to its entry.
    DisplayDesiredStateIntent intent{DisplayDesiredStateIntent::Action::apply, rollback.id, rollback};
    std::string captureProblem;
    if (!saveIntentVerified(intent, &captureProblem)) {
        (void)rollbackStore_->clearIntent();
        result.blocked = {withCause(captureUnavailableText, captureProblem)};
        addJournalEntry(result.warnings, journalEntry(applyActionTitle, Status::blocked, "Blocked display.toml apply",
                                                      joinedLines(result.blocked), plan.changes));
        return result;
    }
    reachStep("apply", intentSavedStep);

    auto failures = writeDisplays(planned, preferences.softwareColorCorrectionEnabled, result.applied);
    // Whether the intent must stay for the next command to repair.
    bool keepIntent = false;
    if (!result.applied.empty()) {
        const auto storedBefore = failures.size();
        (void)storeAppliedValues(*preferencesReservation, result.applied, rollback, failures);
        if (failures.size() != storedBefore) {
            // The values could not be saved: the written displays go back to what is saved, so
            // that screen and saved values agree, and the last completed apply's record stays.
            std::vector<std::string> setBack;
            for (const auto& change : result.applied) {
                if (const auto problem =
                        showSavedValues(change.identityRawValue, change.displayName,
                                        rollback.previousAdjustmentsByDisplayIdentity.at(change.identityRawValue),
                                        preferences.softwareColorCorrectionEnabled, activeDisplays)) {
                    failures.push_back(*problem);
                    keepIntent = true;
                } else {
                    setBack.push_back(change.displayName);
                }
            }
            if (!setBack.empty()) {
                failures.push_back(std::string(setBackAfterUnsavedText) + " " + displayNameList(setBack) + ".");
            }
            result.applied.clear();
        } else {
            reachStep("apply", valuesSavedStep);
            std::set<std::string> appliedIdentities;
            for (const auto& change : result.applied) {
                appliedIdentities.insert(change.identityRawValue);
            }
            // Complete: the record of what was written becomes the one a rollback uses. When
            // nothing was written, the last completed apply's record stays.
            std::string keepProblem;
            if (!saveVerified(rollbackSubset(rollback, appliedIdentities), &keepProblem)) {
                failures.push_back(withCause(appliedRollbackLostText, keepProblem));
            }
            reachStep("apply", rollbackRecordSavedStep);
        }
    }

    // One journal entry for the call, whatever its outcome, under the intent's id: a repair of
    // this apply then knows it was written.
    result.blocked = failures;
    if (!failures.empty()) {
        addJournalEntry(result.warnings,
                        journalEntry(applyActionTitle, result.applied.empty() ? Status::blocked : Status::partial,
                                     "display.toml apply incomplete", joinedLines(failures), result.applied,
                                     intent.journalEntryID));
    } else {
        addJournalEntry(
            result.warnings,
            journalEntry(applyActionTitle, Status::applied, "Applied display.toml software desired state",
                         "Applied " + std::to_string(result.applied.size()) + " safe software display change(s).",
                         result.applied, intent.journalEntryID));
    }
    reachStep("apply", journalWrittenStep);
    if (!keepIntent) {
        (void)rollbackStore_->clearIntent();
    }
    return result;
}

} // namespace ulvo
