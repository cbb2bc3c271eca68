/*
 * Tests the two routers that decide for each media key press whether it is taken and for which
 * display, and that fold the taken presses into one command per display. A test sets a snapshot of
 * the displays, admits presses, and then either runs the manual main queue, which hands one batch
 * to the handler, or takes the pending commands itself. The queue runs only when told to, so a
 * test can look at the state between a press and its delivery. Both fixtures use the same desk of
 * three displays, and the tests with threads join them before the queue runs.
 */
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Models/DisplayFixtures.h"
#include "Models/MediaKeys/MediaKeyDisplayKey.h"

namespace ulvo {
namespace {

using Reason = CursorDisplayTargetReason;
constexpr auto brightnessUp = BrightnessHotKeyDirection::up;
constexpr auto brightnessDown = BrightnessHotKeyDirection::down;

// The built-in panel (1, main, with a brightness reading) between two monitors (2 left, 3 right).
std::vector<DisplaySnapshot> routerDesk() {
    auto builtIn = test::builtInDisplay(1);
    // Without a reading the built-in panel refuses brightness keys, as WhichKeysAreTaken checks.
    builtIn.hardwareBrightness = 0.5;
    // Tests index this list: 0 is display 2, 1 the built-in panel and 2 display 3. The numbers are
    // out of order on purpose of the batch order test, which could not otherwise tell sorting from
    // list order.
    return {
        test::externalDisplay(2, "Left", 11, {-1920, 0, 1920, 1080}),
        builtIn,
        test::externalDisplay(3, "Right", 33, {1512, 0, 2560, 1440}),
    };
}

// Points chosen against the bounds above: x = -100 lies in the left monitor's span from -1920 to
// 0, and x = 2000 in the right one's, from 1512 to 4072. The last point is beyond them all.
constexpr DisplayPoint onLeft{-100, 100};
constexpr DisplayPoint onBuiltIn{100, 100};
constexpr DisplayPoint onRight{2000, 100};
constexpr DisplayPoint nowhere{99999, 99999};

// Records each delivered batch, so batches.size() is the number of times the handler was called.
class BrightnessAdmissionRouterTest : public ::testing::Test {
protected:
    // Declared before the router, because members are initialized in order and the router is built
    // from the queue.
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<BrightnessMediaKeyAdmissionRouter> router =
        std::make_shared<BrightnessMediaKeyAdmissionRouter>(queue);
    std::vector<std::vector<BrightnessMediaKeyCommand>> batches;

    void SetUp() override {
        // The three values are readiness, the displays and the selected display; nullopt means
        // that none is selected.
        router->setSnapshot({true, routerDesk(), std::nullopt});
        router->setDeliveryHandler(
            [this](const std::vector<BrightnessMediaKeyCommand>& batch) { batches.push_back(batch); });
    }
};

TEST_F(BrightnessAdmissionRouterTest, PressesOnOneDisplayFoldIntoOneCommand) {
    EXPECT_TRUE(router->admit(brightnessUp, onRight));
    EXPECT_TRUE(router->admit(brightnessUp, onRight));
    EXPECT_TRUE(router->admit(brightnessUp, onRight));
    EXPECT_TRUE(batches.empty()) << "nothing is delivered before the main queue runs";
    EXPECT_EQ(queue->pendingTaskCount(), 1u) << "one delivery block however many keys";

    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 1u);
    const auto& command = batches[0][0];
    EXPECT_EQ(command.displayID, 3u);
    EXPECT_EQ(command.displayName, "Right");
    EXPECT_EQ(command.targetReason, Reason::cursor);
    EXPECT_EQ(command.displayKey, mediaKeyDisplayKey(routerDesk()[2]));
    EXPECT_EQ(command.accumulator.count, 3);
    // One press is a step of 0.02, so three give 0.06, and a reading of 0.5 becomes 0.56. The
    // tolerance is there because sums of 0.02 are not exact in binary.
    EXPECT_NEAR(command.accumulator.offset, 0.06, 1e-12);
    EXPECT_NEAR(command.accumulator.lowerBound, 0.11, 1e-12);
    EXPECT_NEAR(command.accumulator.applied(0.5), 0.56, 1e-12);
    // Delivery clears the mark, which lets the next press schedule a new block.
    EXPECT_FALSE(router->isDeliveryScheduled());
}

// Presses arrive for displays 3, 1, 2 and 3 again, and the batch comes out as 1, 2, 3: ordered by
// display number, not by first press. The second press for display 3 joins its command, so the
// last entry counts 2.
TEST_F(BrightnessAdmissionRouterTest, OneBatchInAscendingDisplayOrder) {
    router->admit(brightnessDown, onRight);
    router->admit(brightnessUp, onBuiltIn);
    router->admit(brightnessUp, onLeft);
    router->admit(brightnessDown, onRight);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    std::vector<DisplayID> order;
    for (const auto& command : batches[0]) order.push_back(command.displayID);
    EXPECT_EQ(order, (std::vector<DisplayID>{1, 2, 3}));
    EXPECT_EQ(batches[0][2].accumulator.count, 2);

    // The next key starts a new batch.
    router->admit(brightnessUp, onLeft);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].size(), 1u);
}

// The table shows how the target is chosen: the display under the cursor first, then the selected
// display, then the main one. A missing cursor location is treated like a point outside every
// display when there is a selection.
TEST_F(BrightnessAdmissionRouterTest, WhichKeysAreTaken) {
    auto unreadableBuiltIn = routerDesk();
    unreadableBuiltIn[1].hardwareBrightness.reset();
    struct Case {
        const char* name;
        BrightnessMediaKeyAdmissionSnapshot snapshot;
        std::optional<DisplayPoint> cursor;
        bool taken;
        // Compared only for keys that are taken; the refused cases fill these two in with 0 and
        // none.
        DisplayID display;
        Reason reason;
    };
    const Case cases[] = {
        {"not ready", {false, routerDesk(), std::nullopt}, onRight, false, 0, Reason::none},
        {"no displays", {true, {}, std::nullopt}, onRight, false, 0, Reason::none},
        {"external monitor under the cursor", {true, routerDesk(), std::nullopt}, onRight, true, 3, Reason::cursor},
        {"built-in panel with a reading", {true, routerDesk(), std::nullopt}, onBuiltIn, true, 1, Reason::cursor},
        {"built-in panel without a reading",
         {true, unreadableBuiltIn, std::nullopt},
         onBuiltIn,
         false,
         0,
         Reason::none},
        {"outside every display, no selection",
         {true, routerDesk(), std::nullopt},
         nowhere,
         true,
         1,
         Reason::mainFallback},
        {"outside every display, selection",
         {true, routerDesk(), DisplayID{2}},
         nowhere,
         true,
         2,
         Reason::selectedFallback},
        {"no cursor location, selection",
         {true, routerDesk(), DisplayID{3}},
         std::nullopt,
         true,
         3,
         Reason::selectedFallback},
    };
    for (const auto& testCase : cases) {
        // Each case must start with nothing pending, as a leftover command could fold with the new
        // press and still give a size of 1.
        router->takePendingCommands();
        router->setSnapshot(testCase.snapshot);
        EXPECT_EQ(router->admit(brightnessUp, testCase.cursor), testCase.taken) << testCase.name;
        // Taken directly, without running the queue, so the result of this one press is seen apart
        // from delivery.
        const auto pending = router->takePendingCommands();
        if (!testCase.taken) {
            EXPECT_TRUE(pending.empty()) << testCase.name;
            continue;
        }
        ASSERT_EQ(pending.size(), 1u) << testCase.name;
        EXPECT_EQ(pending[0].displayID, testCase.display) << testCase.name;
        EXPECT_EQ(pending[0].targetReason, testCase.reason) << testCase.name;
    }
}

// The display number alone does not say which monitor is meant, so the display key is compared
// too. The two queued presses up were meant for the monitor that is gone and are dropped, not
// added to the new one's command.
TEST_F(BrightnessAdmissionRouterTest, APressAfterTheDisplayChangedReplacesTheQueuedCommand) {
    router->admit(brightnessUp, onRight);
    router->admit(brightnessUp, onRight);
    auto reconnected = routerDesk();
    reconnected[2].serialNumber = 34; // another monitor under the same number
    router->setSnapshot({true, reconnected, std::nullopt});
    router->admit(brightnessDown, onRight);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 1u);
    EXPECT_EQ(batches[0][0].displayKey, mediaKeyDisplayKey(reconnected[2]));
    // Had the old presses been kept, the count would be 3 and the offset 2 * 0.02 - 0.02 = +0.02.
    // A count of 1 and a negative offset show that only the press down is left.
    EXPECT_EQ(batches[0][0].accumulator.count, 1);
    EXPECT_LT(batches[0][0].accumulator.offset, 0);
}

TEST_F(BrightnessAdmissionRouterTest, ATakeEmptiesTheBatchAndTheQueuedDeliveryThenDoesNothing) {
    router->admit(brightnessUp, onRight);
    const auto taken = router->takePendingCommands();
    ASSERT_EQ(taken.size(), 1u);
    // The mark is cleared by the take, although the block scheduled for the press is still in the
    // queue.
    EXPECT_FALSE(router->isDeliveryScheduled());

    // A key after the take schedules a second block; the first one finds nothing to hand over
    // until then, and the handler never sees an empty batch.
    queue->runUntilIdle();
    EXPECT_TRUE(batches.empty());
    router->admit(brightnessDown, onLeft);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0][0].displayID, 2u);
}

// The one task counted is the queued block: it still runs after the fixture has let go of the
// router, but it must neither keep the router alive nor reach the handler.
TEST_F(BrightnessAdmissionRouterTest, ADeliveryAfterTheRouterIsGoneDoesNothing) {
    router->admit(brightnessUp, onRight);
    router.reset();
    EXPECT_EQ(queue->runUntilIdle(), 1u);
    EXPECT_TRUE(batches.empty());
}

TEST_F(BrightnessAdmissionRouterTest, KeysFromManyThreadsAtOnceGiveOneBatch) {
    // Real threads press concurrently; the test waits only by joining them.
    constexpr int pressesPerThread = 200;
    // Each display appears twice, so two threads compete for the same command while all six
    // compete for the router.
    const std::vector<DisplayPoint> targets{onLeft, onBuiltIn, onRight, onRight, onLeft, onBuiltIn};
    std::vector<std::thread> keyThreads;
    for (const auto& target : targets) {
        keyThreads.emplace_back([this, target] {
            // The expected sums need a press count that divides by 4: of 200 presses, those with
            // remainder 3 are 50 down, which leaves 150 up.
            for (int press = 0; press < pressesPerThread; ++press)
                router->admit(press % 4 == 3 ? brightnessDown : brightnessUp, target);
        });
    }
    // Every press must be in before the queue runs; otherwise late ones would land in a second
    // batch.
    for (auto& thread : keyThreads) thread.join();

    // 6 * 200 = 1200 presses still schedule a single block.
    EXPECT_EQ(queue->pendingTaskCount(), 1u);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        const auto& command = batches[0][index];
        EXPECT_EQ(command.displayID, index + 1);
        // Two threads of 200 make 400 presses per display. The offset is a plain sum and is not
        // limited while presses gather, so it reaches 4.0 here.
        EXPECT_EQ(command.accumulator.count, 2 * pressesPerThread) << "no press lost or counted twice";
        // Per thread 150 up and 50 down: a net 100 steps up.
        EXPECT_NEAR(command.accumulator.offset, 2 * 100 * 0.02, 1e-9);
    }
}

// Like the brightness fixture, but whether a key is taken also depends on the actions listed for
// each display.
class VolumeAdmissionRouterTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<VolumeMediaKeyAdmissionRouter> router = std::make_shared<VolumeMediaKeyAdmissionRouter>(queue);
    std::vector<std::vector<VolumeMediaKeyCommand>> batches;

    // Display 3 answers volume and mute, display 2 only mute.
    static VolumeMediaKeyAdmissionSnapshot readySnapshot() {
        // The last value maps a display number to the actions it answers. The built-in panel has
        // no entry, so volume keys aimed at it are refused.
        return {true,
                routerDesk(),
                std::nullopt,
                {{3, {VolumeMediaKeyAction::up, VolumeMediaKeyAction::down, VolumeMediaKeyAction::mute}},
                 {2, {VolumeMediaKeyAction::mute}}}};
    }

    void SetUp() override {
        router->setSnapshot(readySnapshot());
        router->setDeliveryHandler(
            [this](const std::vector<VolumeMediaKeyCommand>& batch) { batches.push_back(batch); });
    }
};

// A point outside every display falls back to the main display, here the built-in panel. That one
// has no listed actions, so even mute is refused there.
TEST_F(VolumeAdmissionRouterTest, OnlyEligibleActionsAreTaken) {
    struct Case {
        const char* name;
        VolumeMediaKeyAction action;
        DisplayPoint cursor;
        bool taken;
    };
    const Case cases[] = {
        {"volume up on a monitor that answers", VolumeMediaKeyAction::up, onRight, true},
        {"mute on a monitor that answers only mute", VolumeMediaKeyAction::mute, onLeft, true},
        {"volume down on a monitor that answers only mute", VolumeMediaKeyAction::down, onLeft, false},
        {"the built-in panel", VolumeMediaKeyAction::up, onBuiltIn, false},
        {"outside every display: the main (built-in) display", VolumeMediaKeyAction::mute, nowhere, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(router->admit(testCase.action, testCase.cursor), testCase.taken) << testCase.name;
        // Emptying the batch also clears the scheduled mark, so the next taken key queues a block
        // of its own. Two of the five presses are taken and the queue never runs, hence the two
        // pending tasks at the end.
        router->takePendingCommands();
    }
    auto notReady = readySnapshot();
    // Everything else in the snapshot stays the same, so the press that was taken in the first
    // case is now refused for readiness alone.
    notReady.isReady = false;
    router->setSnapshot(notReady);
    EXPECT_FALSE(router->admit(VolumeMediaKeyAction::up, onRight));
    EXPECT_EQ(queue->pendingTaskCount(), 2u) << "only taken keys schedule a delivery";
}

// For display 3, up, up and down sum to 2 - 1 = 1 step. Mute is counted apart from the steps,
// while pressCount covers all four keys. Display 2 gets only its one mute, so its steps stay 0.
TEST_F(VolumeAdmissionRouterTest, PressesSumIntoStepsAndMuteToggles) {
    router->admit(VolumeMediaKeyAction::up, onRight);
    router->admit(VolumeMediaKeyAction::up, onRight);
    router->admit(VolumeMediaKeyAction::down, onRight);
    router->admit(VolumeMediaKeyAction::mute, onRight);
    router->admit(VolumeMediaKeyAction::mute, onLeft);
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 2u);
    const auto& left = batches[0][0];
    const auto& right = batches[0][1];
    EXPECT_EQ(left.displayID, 2u);
    EXPECT_EQ(left.deltaSteps, 0);
    EXPECT_EQ(left.muteToggleCount, 1);
    EXPECT_EQ(left.pressCount, 1);
    EXPECT_EQ(right.displayID, 3u);
    EXPECT_EQ(right.displayName, "Right");
    EXPECT_EQ(right.targetReason, Reason::cursor);
    EXPECT_EQ(right.deltaSteps, 1);
    EXPECT_EQ(right.muteToggleCount, 1);
    EXPECT_EQ(right.pressCount, 4);
}

TEST_F(VolumeAdmissionRouterTest, KeysFromManyThreadsAtOnceGiveOneBatch) {
    constexpr int pressesPerThread = 150;
    std::vector<std::thread> keyThreads;
    for (int thread = 0; thread < 4; ++thread) {
        keyThreads.emplace_back([this, thread] {
            for (int press = 0; press < pressesPerThread; ++press) {
                // Threads 0 and 2 press for display 3, mixing mute and up; threads 1 and 3 press
                // only mute for display 2.
                if (thread % 2 == 0)
                    router->admit(press % 3 == 0 ? VolumeMediaKeyAction::mute : VolumeMediaKeyAction::up, onRight);
                else
                    router->admit(VolumeMediaKeyAction::mute, onLeft);
            }
        });
    }
    for (auto& thread : keyThreads) thread.join();
    queue->runUntilIdle();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 2u);
    EXPECT_EQ(batches[0][0].muteToggleCount, 2 * pressesPerThread);
    EXPECT_EQ(batches[0][1].pressCount, 2 * pressesPerThread);
    // Of 150 presses, those divisible by 3 are 50 mutes, leaving 100 up. Two threads make 100
    // mutes and 200 steps out of 300 presses. The count per thread must stay a multiple of 3: with
    // 151 there would be 51 mutes, but the division would still give 50.
    EXPECT_EQ(batches[0][1].muteToggleCount, 2 * (pressesPerThread / 3));
    EXPECT_EQ(batches[0][1].deltaSteps, 2 * (pressesPerThread - pressesPerThread / 3));
}

} // namespace
} // namespace ulvo
