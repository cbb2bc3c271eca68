/*
 * Checks that brightness writes to different displays do not wait for each other, that writes to
 * one display keep their order on one thread, and that an executor built with `true` writes on the
 * caller's thread instead. The tests give the executor a fake controller that logs the display,
 * value and thread of a write. PendingResult serves two purposes: it is what setBrightness
 * returns, and it is also the gate that holds a write inside the controller's beforeWrite hook
 * until the test lets it go.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Support/Fakes/FakeBrightnessController.h"

namespace ulvo::test {
namespace {

using namespace std::chrono_literals;
using Outcome = std::optional<DisplayControlError>;

// A controller whose displays 1 to 3 take every write.
std::shared_ptr<test::FakeBrightnessController> recordingController() {
    auto controller = std::make_shared<test::FakeBrightnessController>();
    controller->levels = {{1, 1.0}, {2, 1.0}, {3, 1.0}};
    return controller;
}

// Waits for a result a lane delivers; the limit only keeps a broken build from hanging.
Outcome awaited(const PendingResult<Outcome>& pending) {
    const auto result = pending.waitFor(10s);
    EXPECT_TRUE(result.has_value()) << "the write never completed";
    // After a timeout this stands in for the missing outcome, so a caller that expects success
    // (nullopt) fails its own comparison instead of reading an empty optional.
    return result.value_or(DisplayControlError::noActiveDisplays());
}

TEST(BrightnessIOExecutorTest, AWriteHeldUpOnOneDisplayDoesNotBlockAnother) {
    auto controller = recordingController();
    PendingResult<bool> secondDisplayWritten;
    std::optional<bool> sawSecondWhileHeld;
    controller->beforeWrite = [&](DisplayID displayID, double) {
        if (displayID == 1) {
            // Display 1's write waits for display 2's, which can only run on a lane of its own.
            sawSecondWhileHeld = secondDisplayWritten.waitFor(10s).has_value();
        }
    };
    // Declared after the objects the hook captures by reference, so it is destroyed before them.
    BrightnessIOExecutor executor;
    const auto first = executor.setBrightness(controller, 1, 0.3);
    const auto second = executor.setBrightness(controller, 2, 0.6);
    // This opens the gate that display 1's write is waiting on. If both writes shared a lane, the
    // hook would wait out its 10 seconds and store false.
    second.onResolved([&](const Outcome&) { secondDisplayWritten.resolve(true); });

    EXPECT_EQ(awaited(second), std::nullopt);
    EXPECT_EQ(awaited(first), std::nullopt);
    // The hook sets this on another thread, so it is read only after the first write has
    // completed.
    EXPECT_EQ(sawSecondWhileHeld, true);
    EXPECT_NE(std::this_thread::get_id(), controller->writes().front().thread) << "writes never run on the caller";
}

TEST(BrightnessIOExecutorTest, WritesToOneDisplayRunOneAtATimeInOrderOnItsLane) {
    auto controller = recordingController();
    PendingResult<bool> allSubmitted;
    controller->beforeWrite = [&](DisplayID, double value) {
        // 0.1 is the first of the four values, so holding it keeps the other three queued behind
        // it. Without the gate each write could finish before the next was submitted, and the
        // order would prove nothing.
        if (value == 0.1) allSubmitted.waitFor(10s);
    };
    controller->failures.emplace(3, DisplayControlError::backlightService(-536870212));
    BrightnessIOExecutor executor;

    std::vector<PendingResult<Outcome>> results;
    for (const double value : {0.1, 0.2, 0.3, 0.4}) results.push_back(executor.setBrightness(controller, 1, value));
    const auto failed = executor.setBrightness(controller, 3, 0.5);
    allSubmitted.resolve(true);
    for (const auto& result : results) EXPECT_EQ(awaited(result), std::nullopt);
    EXPECT_EQ(awaited(failed), DisplayControlError::backlightService(-536870212))
        << "the controller's error reaches the caller";

    std::vector<double> order;
    std::optional<std::thread::id> laneThread;
    // Display 3's write may land anywhere in the log, so it is filtered out before the order is
    // compared.
    for (const auto& write : controller->writes()) {
        if (write.displayID != 1) continue;
        order.push_back(write.value);
        if (!laneThread) laneThread = write.thread;
        EXPECT_EQ(write.thread, *laneThread);
    }
    EXPECT_EQ(order, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    // Lanes exist only for displays that were written to: the controller also knows display 2, but
    // it has no label here.
    EXPECT_EQ(executor.laneLabels(), (std::map<DisplayID, std::string>{{1, "com.pelloran.ulvo.brightness-io.1"},
                                                                       {3, "com.pelloran.ulvo.brightness-io.3"}}));
}

TEST(BrightnessIOExecutorTest, AnInlineExecutorWritesOnTheCallersThreadWithoutLanes) {
    auto controller = recordingController();
    BrightnessIOExecutor executor(true);
    const auto result = executor.setBrightness(controller, 1, 0.5);
    // The result must be ready as soon as the call returns, so there is no wait here. Stopping on
    // failure also keeps front() off a log that may be empty.
    ASSERT_TRUE(result.isResolved());
    EXPECT_EQ(controller->writes().front().thread, std::this_thread::get_id());
    EXPECT_TRUE(executor.laneLabels().empty());
}

} // namespace
} // namespace ulvo::test
