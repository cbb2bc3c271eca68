#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/DisplayIdentity.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/DesiredState/DesiredStateFakes.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

ColorAdjustment interruptedApplyGamma(double gamma) {
    ColorAdjustment adjustment;
    adjustment.gamma = gamma;
    return adjustment;
}

DisplaySnapshot interruptedApplyMonitor() {
    DisplaySnapshot display;
    display.id = 2;
    display.name = "Studio";
    display.vendorNumber = 1;
    display.modelNumber = 2;
    display.serialNumber = 3;
    display.bounds = {2000, 0, 1920, 1080};
    return display;
}

// One monitor, the rollback record kept in a real settings suite (as the command line keeps it),
// the preferences, journal and colour tables in memory.
struct InterruptedApplyWorld {
    test::TempDir dir;
    DisplaySnapshot studio = interruptedApplyMonitor();
    std::string identity = DisplayIdentity::of(studio).rawValue;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<test::FakeSleeper> sleeper = std::make_shared<test::FakeSleeper>(*clock);
    std::shared_ptr<test::FakeGammaPlatform> gamma = std::make_shared<test::FakeGammaPlatform>();
    std::shared_ptr<GammaController> controller = std::make_shared<GammaController>(gamma);
    std::shared_ptr<test::FakePreferencesStore> preferences = std::make_shared<test::FakePreferencesStore>();
    std::shared_ptr<test::FakeRecoveryJournalStore> journal = std::make_shared<test::FakeRecoveryJournalStore>();

    std::shared_ptr<SettingsSuiteDisplayDesiredStateRollbackStore> rollbackStore() {
        SettingsSuiteDisplayDesiredStateRollbackStore::Configuration configuration;
        configuration.defaults = std::shared_ptr<platform::SettingsSuite>(
            platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", dir / "defaults").defaults);
        configuration.temporaryDirectory = dir / "defaults";
        configuration.clock = clock;
        configuration.sleeper = sleeper;
        return std::make_shared<SettingsSuiteDisplayDesiredStateRollbackStore>(configuration);
    }

    DisplayDesiredStateApplier applier(DisplayDesiredStateApplier::StepObserver stepReached = nullptr) {
        return {preferences, rollbackStore(), journal, controller, clock, std::move(stepReached)};
    }

    DisplayDesiredStatePlan planTo(double from, double to) const {
        DisplayDesiredStateChange change;
        change.status = DisplayDesiredStatePlan::Status::planned;
        change.displayID = studio.id;
        change.displayName = studio.name;
        change.identityRawValue = identity;
        change.adjustmentStorageKey = identity;
        change.selector = "displayID:2";
        change.current = interruptedApplyGamma(from);
        change.desired = interruptedApplyGamma(to);
        change.changedFields = {"gamma"};
        change.isSafeSoftwareOnly = true;
        DisplayDesiredStatePlan plan;
        plan.changes = {change};
        return plan;
    }

    void expectShown(double value) const {
        const auto expected = controller->makeTransferTables(interruptedApplyGamma(value));
        ASSERT_TRUE(gamma->loaded().contains(studio.id));
        EXPECT_EQ(gamma->loaded().at(studio.id).red, expected.red) << "the display does not show gamma " << value;
    }
};

TEST(DisplayDesiredStateInterruptedApply, AnApplyKilledAfterItsCaptureLeavesTheWayBackToTheLastCompletedOne) {
    InterruptedApplyWorld world;
    world.preferences->stored.displayAdjustments[world.identity] = interruptedApplyGamma(0.9);
    const auto first = world.applier().apply(world.planTo(0.9, 1.2), {world.studio});
    ASSERT_TRUE(first.blocked.empty()) << first.blocked.front();
    world.expectShown(1.2);

    // The second apply is killed where it first writes a display: its rollback record is stored
    // by then, and nothing else of it is.
    const pid_t child = ::fork();
    if (child == 0) {
        world.gamma->onSet = [](platform::DisplayID) { ::_exit(9); };
        (void)world.applier().apply(world.planTo(1.2, 1.4), {world.studio});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the apply was not interrupted where meant";

    const auto rolledBack = world.applier().rollback({world.studio});
    EXPECT_TRUE(rolledBack.blocked.empty()) << rolledBack.blocked.front();
    ASSERT_EQ(rolledBack.rolledBack.size(), 1u);
    EXPECT_EQ(rolledBack.rolledBack.front().restored, interruptedApplyGamma(0.9));
    world.expectShown(0.9);
    EXPECT_EQ(world.preferences->stored.displayAdjustments.at(world.identity), interruptedApplyGamma(0.9));

    // Nothing of the interrupted apply is left to roll back to.
    const auto store = world.rollbackStore();
    EXPECT_FALSE(store->loadLastRollback().has_value());
    EXPECT_FALSE(store->loadIntent().has_value());
}

// Thrown by the step observer: the command stops there as a kill would, with whatever it had
// stored by then kept (the locks go with the stack, as they go with a killed process).
struct StoppedAtStep {};

struct StopCase {
    std::string action;
    std::string step;
    // Whether the values the stopped command wrote had reached the saved values.
    bool reachedSavedValues;
};

// An apply of gamma 0.9 to 1.2 completes; then an apply to 0.8, or the rollback, stops at `step`.
// The next command (an apply with nothing to change) must leave screen, saved values, rollback
// record and journal agreeing, and say whether it finished or undid the stopped command.
TEST(DisplayDesiredStateInterruptedApply, ACommandStoppedAtAnyStepIsFinishedOrUndoneByTheNextOne) {
    const std::vector<StopCase> cases{
        {"apply", "intent-saved", false},
        {"apply", "table-written", false},
        {"apply", "values-saved", true},
        {"apply", "rollback-record-saved", true},
        {"apply", "journal-written", true},
        {"rollback", "intent-saved", false},
        {"rollback", "table-written", false},
        {"rollback", "values-saved", true},
        {"rollback", "rollback-record-saved", true},
        {"rollback", "journal-written", true},
    };
    for (const auto& stop : cases) {
        SCOPED_TRACE(stop.action + " stopped after " + stop.step);
        InterruptedApplyWorld world;
        world.preferences->stored.displayAdjustments[world.identity] = interruptedApplyGamma(0.9);
        ASSERT_TRUE(world.applier().apply(world.planTo(0.9, 1.2), {world.studio}).blocked.empty());
        const auto firstRecord = world.rollbackStore()->loadLastRollback();
        ASSERT_TRUE(firstRecord.has_value());

        const auto stopper = world.applier([&](std::string_view action, std::string_view step) {
            if (action == stop.action && step == stop.step) throw StoppedAtStep{};
        });
        const bool isApply = stop.action == "apply";
        const double wrote = isApply ? 0.8 : 0.9;
        EXPECT_THROW(isApply ? (void)stopper.apply(world.planTo(1.2, 0.8), {world.studio})
                             : (void)stopper.rollback({world.studio}),
                     StoppedAtStep);

        // Nothing planned: the next command only repairs.
        auto nothing = world.planTo(1.2, 1.2);
        nothing.changes.front().status = DisplayDesiredStatePlan::Status::unchanged;
        const auto next = world.applier().apply(nothing, {world.studio});
        EXPECT_TRUE(next.blocked.empty()) << next.blocked.front();
        ASSERT_EQ(next.interrupted.size(), 1u);
        const std::string said = "An interrupted display-config " + stop.action + " was " +
                                 (stop.reachedSavedValues ? "finished" : "undone") + " for Studio";
        EXPECT_TRUE(next.interrupted.front().starts_with(said)) << next.interrupted.front();

        // Screen and saved values agree, on the stopped command's value when it had been saved.
        const double saved = stop.reachedSavedValues ? wrote : 1.2;
        EXPECT_EQ(world.preferences->stored.displayAdjustments.at(world.identity), interruptedApplyGamma(saved));
        world.expectShown(saved);

        // The rollback record is the one of the last apply that reached the saved values.
        const auto store = world.rollbackStore();
        EXPECT_FALSE(store->loadIntent().has_value());
        const auto record = store->loadLastRollback();
        if (isApply && stop.reachedSavedValues) {
            ASSERT_TRUE(record.has_value());
            EXPECT_EQ(record->previousAdjustmentsByDisplayIdentity.at(world.identity), interruptedApplyGamma(1.2));
            EXPECT_EQ(record->appliedAdjustmentsByDisplayIdentity.at(world.identity), interruptedApplyGamma(0.8));
        } else if (isApply || !stop.reachedSavedValues) {
            EXPECT_EQ(record, firstRecord);
        } else {
            EXPECT_FALSE(record.has_value()) << "a finished rollback leaves nothing to roll back";
        }

        // Exactly one journal entry for the stopped command, saying what became of it; then the
        // next command's own.
        const auto& entries = world.journal->stored.entries;
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].status, RecoveryJournalStatus::skipped);
        const auto& stopped = entries[1];
        EXPECT_EQ(stopped.actionTitle, "display-config " + stop.action);
        const auto expectedStatus = !stop.reachedSavedValues ? RecoveryJournalStatus::blocked
                                    : isApply                ? RecoveryJournalStatus::applied
                                                             : RecoveryJournalStatus::undone;
        EXPECT_EQ(stopped.status, expectedStatus) << stopped.summary;
        EXPECT_EQ(entries[2].summary, "Applied display.toml software desired state");
    }
}

// A display whose saved value already is the one the last apply replaced is restored like any
// other once its table shows it: the rollback is complete (journal undone, record removed), and
// only values that differ are saved.
TEST(DisplayDesiredStateInterruptedApply, ARollbackToValuesAlreadySavedIsARollbackDone) {
    struct Case {
        std::string label;
        // The saved value now, per display: Studio's always the one to restore.
        double officeSavedNow;
        int saves;
    };
    const std::vector<Case> cases{
        {"every display already holds its values", 1.1, 0},
        {"one display still differs", 1.4, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        test::desired_state::ApplierCollaborators world;
        auto studio = interruptedApplyMonitor();
        auto office = interruptedApplyMonitor();
        office.id = 3;
        office.name = "Office";
        office.serialNumber = 4;
        office.bounds = {0, 0, 1920, 1080};
        DisplayDesiredStateRollbackRecord record;
        record.id = UUID::random();
        record.createdAt = DisplayDesiredStateRollbackRecord::storableDate(world.clock->now());
        for (const auto& [display, previous] :
             std::vector<std::pair<DisplaySnapshot, double>>{{studio, 1.2}, {office, 1.1}}) {
            const auto identity = DisplayIdentity::of(display).rawValue;
            record.previousAdjustmentsByDisplayIdentity[identity] = interruptedApplyGamma(previous);
            record.appliedAdjustmentsByDisplayIdentity[identity] = interruptedApplyGamma(1.4);
            record.displayNamesByIdentity[identity] = display.name;
            record.displayIDsByIdentity[identity] = display.id;
        }
        world.rollbackStore->stored = record;
        world.preferences->stored.displayAdjustments[DisplayIdentity::of(studio).rawValue] = interruptedApplyGamma(1.2);
        world.preferences->stored.displayAdjustments[DisplayIdentity::of(office).rawValue] =
            interruptedApplyGamma(testCase.officeSavedNow);

        const auto result = world.applier.rollback({studio, office});
        EXPECT_TRUE(result.blocked.empty()) << result.blocked.front();
        EXPECT_EQ(result.rolledBack.size(), 2u);
        EXPECT_EQ(world.preferences->mutationCount, testCase.saves);
        EXPECT_EQ(world.preferences->stored.displayAdjustments.at(DisplayIdentity::of(office).rawValue),
                  interruptedApplyGamma(1.1));
        EXPECT_FALSE(world.rollbackStore->stored.has_value()) << "the record is removed";
        ASSERT_EQ(world.journal->stored.entries.size(), 1u);
        EXPECT_EQ(world.journal->stored.entries.front().status, RecoveryJournalStatus::undone);
        EXPECT_EQ(world.journal->stored.entries.front().summary, "Rolled back display.toml desired state");
        EXPECT_EQ(world.journal->stored.entries.front().detail, "Restored 2 saved software display value(s).");
    }
}

} // namespace
} // namespace ulvo
