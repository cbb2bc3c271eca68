#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DesiredStateFakes.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {
namespace {

using SafeApplyTarget = DisplayDesiredStateApplier::SafeApplyTarget;

const ColorAdjustment safeApplyNight{.softwareBrightness = 0.8, .warmth = 0.6};

// Thrown by the step observer: the safe apply stops there as a kill would, with whatever it had
// stored by then kept (the locks go with the stack, as they go with a killed process).
struct SafeApplyStopped {};

// Two monitors over the shared in-memory fakes.
struct SafeApplyDesk {
    test::desired_state::ApplierCollaborators world;
    std::vector<DisplaySnapshot> displays{test::externalDisplay(2, "Studio", 4242, {0, 0, 2560, 1440}, true),
                                          test::externalDisplay(3, "Office", 77, {2560, 0, 1920, 1080})};

    DisplayDesiredStateApplier applier(DisplayDesiredStateApplier::StepObserver observer = nullptr) const {
        return {world.preferences, world.rollbackStore, world.journal,
                world.controller,  world.clock,         std::move(observer)};
    }
    std::vector<SafeApplyTarget> nightOnEvery() const {
        std::vector<SafeApplyTarget> targets;
        for (const auto& display : displays) targets.push_back({display, display.name, safeApplyNight});
        return targets;
    }
    std::string keyOf(const DisplaySnapshot& display) const {
        return DisplayAdjustmentKeying::decision(display, displays, world.preferences->stored.displayAdjustments)
            .storageKey;
    }
    // Every display shows what is saved for it (neutral when nothing is).
    void expectScreensShowSavedValues() const {
        for (const auto& display : displays) {
            SCOPED_TRACE(display.name);
            const auto& saved = world.preferences->stored.displayAdjustments;
            const auto found = saved.find(keyOf(display));
            const auto expected =
                world.controller->makeTransferTables(found == saved.end() ? ColorAdjustment{} : found->second);
            ASSERT_TRUE(world.gamma->loaded().contains(display.id));
            EXPECT_EQ(world.gamma->loaded().at(display.id).red, expected.red);
        }
    }
};

// A safe apply of Night to both monitors stops after each of its steps; the next command that
// writes (another safe apply, a desired-state apply with nothing to change, a rollback with nothing
// to roll back) repairs both displays first: they show their saved values, which are Night only
// when the stopped apply had saved them, and nothing is left to repair. A safe apply keeps no
// journal, so only the next command's own entry is there.
TEST(DisplayDesiredStateSafeApply, ASafeApplyStoppedAtAnyStepIsFinishedOrUndoneByTheNextCommand) {
    struct StopCase {
        std::string step;
        int occurrence;
        bool reachedSavedValues;
        std::string next;
        std::size_t journalEntries;
    };
    const std::vector<StopCase> cases{
        {"intent-saved", 1, false, "safe apply", 0},
        {"table-written", 1, false, "apply", 1},
        {"table-written", 2, false, "rollback", 1},
        {"values-saved", 1, true, "safe apply", 0},
    };
    for (const auto& stop : cases) {
        SCOPED_TRACE(stop.step + " " + std::to_string(stop.occurrence) + ", then " + stop.next);
        SafeApplyDesk desk;
        int seen = 0;
        const auto stopper = desk.applier([&](std::string_view action, std::string_view step) {
            if (action == "apply-safe-preset" && step == stop.step && ++seen == stop.occurrence)
                throw SafeApplyStopped{};
        });
        EXPECT_THROW((void)stopper.applySafe(DisplayDesiredStateIntent::Action::safePreset, desk.nightOnEvery(), true,
                                             desk.displays),
                     SafeApplyStopped);
        const auto left = desk.world.rollbackStore->loadIntent();
        ASSERT_TRUE(left.has_value());
        // A command that writes nothing can tell the user about each display.
        const auto told = DisplayDesiredStateApplier::interruptedDisplayTexts(*left);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_TRUE(told.front().starts_with("Studio: an interrupted apply-safe-preset may have left its screen"))
            << told.front();

        std::vector<std::string> repaired;
        const auto next = desk.applier();
        if (stop.next == "safe apply") {
            const auto outcome = next.applySafe(DisplayDesiredStateIntent::Action::safeScene, {}, true, desk.displays);
            EXPECT_EQ(outcome.refusal, DisplayDesiredStateApplier::SafeApplyOutcome::Refusal::none);
            repaired = outcome.repaired;
        } else if (stop.next == "apply") {
            repaired = next.apply(DisplayDesiredStatePlan{}, desk.displays).interrupted;
        } else {
            repaired = next.rollback(desk.displays).interrupted;
        }
        ASSERT_EQ(repaired.size(), 1u);
        EXPECT_EQ(repaired.front(), "An interrupted apply-safe-preset was " +
                                        std::string(stop.reachedSavedValues ? "finished for Studio and Office (the "
                                                                              "values it wrote had been saved)"
                                                                            : "undone for Studio and Office (the "
                                                                              "values it wrote had not been saved)") +
                                        "; these displays show their saved values again.");

        EXPECT_EQ(desk.world.preferences->stored.displayAdjustments.size(), stop.reachedSavedValues ? 2u : 0u);
        desk.expectScreensShowSavedValues();
        EXPECT_FALSE(desk.world.rollbackStore->loadIntent().has_value());
        EXPECT_FALSE(desk.world.rollbackStore->loadLastRollback().has_value()) << "a safe apply has no rollback";
        EXPECT_EQ(desk.world.journal->stored.entries.size(), stop.journalEntries);
    }
}

// Look-alike monitors share one identity but are saved under keys of their own; a repair finds
// each by its key, so a safe apply stopped between their two tables is undone on both.
TEST(DisplayDesiredStateSafeApply, LookAlikeDisplaysOfAStoppedSafeApplyAreBothRepaired) {
    SafeApplyDesk desk;
    desk.displays = {test::externalDisplay(5, "Twin", 0, {0, 0, 1920, 1080}),
                     test::externalDisplay(6, "Twin", 0, {1920, 0, 1920, 1080})};
    ASSERT_EQ(DisplayIdentity::of(desk.displays[0]).rawValue, DisplayIdentity::of(desk.displays[1]).rawValue);
    ASSERT_NE(desk.keyOf(desk.displays[0]), desk.keyOf(desk.displays[1]));
    std::vector<SafeApplyTarget> targets{{desk.displays[0], "Twin (#5)", safeApplyNight},
                                         {desk.displays[1], "Twin (#6)", safeApplyNight}};
    int tables = 0;
    const auto stopper = desk.applier([&](std::string_view, std::string_view step) {
        if (step == "table-written" && ++tables == 2) throw SafeApplyStopped{};
    });
    EXPECT_THROW((void)stopper.applySafe(DisplayDesiredStateIntent::Action::safePreset, targets, true, desk.displays),
                 SafeApplyStopped);

    const auto outcome =
        desk.applier().applySafe(DisplayDesiredStateIntent::Action::safePreset, {}, true, desk.displays);
    EXPECT_EQ(outcome.refusal, DisplayDesiredStateApplier::SafeApplyOutcome::Refusal::none) << outcome.refusalCause;
    ASSERT_EQ(outcome.repaired.size(), 1u);
    EXPECT_TRUE(outcome.repaired.front().starts_with("An interrupted apply-safe-preset was undone for Twin (#5) and "
                                                     "Twin (#6)"))
        << outcome.repaired.front();
    desk.expectScreensShowSavedValues();
    EXPECT_FALSE(desk.world.rollbackStore->loadIntent().has_value());
}

// Nothing is written before what is about to be written is stored and read back.
TEST(DisplayDesiredStateSafeApply, NoTableIsWrittenBeforeTheIntentIsStored) {
    SafeApplyDesk desk;
    const auto outcome = desk.applier().applySafe(DisplayDesiredStateIntent::Action::safeScene, desk.nightOnEvery(),
                                                  true, desk.displays);
    EXPECT_EQ(outcome.refusal, DisplayDesiredStateApplier::SafeApplyOutcome::Refusal::none);
    ASSERT_EQ(outcome.writeErrors.size(), 2u);
    const auto& log = *desk.world.log;
    const auto intentSaved = std::find(log.begin(), log.end(), "pending.save");
    const auto firstTable = std::find(log.begin(), log.end(), "gamma.write 2");
    ASSERT_NE(intentSaved, log.end());
    ASSERT_NE(firstTable, log.end());
    EXPECT_LT(intentSaved, firstTable);
    EXPECT_FALSE(*desk.world.everWroteWithoutLock) << "every table is written under the apply lock";
    EXPECT_EQ(log.back(), "lock.release");
    desk.expectScreensShowSavedValues();
}

} // namespace
} // namespace ulvo
