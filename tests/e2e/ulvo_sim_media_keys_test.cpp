/*
 * Runs the simulator tool as a separate process and an interceptor in this one, both on the same
 * world file in a temporary folder. Presses travel through that file: the tool records them, the
 * interceptor's handler decides, and the outcomes are read back from the file and from the tool's
 * own listing. The interceptor has to be ready and the watcher started before the first press.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"
#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"
#include "Services/MediaKeys/PlatformMediaKeyInterceptor.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

// Keys pressed with `ulvo-sim media-key` in another process reach the interceptor of this one,
// which takes or passes each and writes the outcome back for `ulvo-sim show`.
TEST(SimMediaKeysTest, KeysPressedByTheToolReachTheInterceptorAndShowTheirOutcome) {
    test::TempDir dir;
    const auto worldPath = dir / "world.json";
    const auto sim = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ULVO_SIM_EXECUTABLE, "--world", worldPath.string()});
        const auto result = test::runCommand(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        return result.standardOutput;
    };
    sim({"cursor", "100", "100"});

    platform::sim::SimulatedWorldFile world(worldPath);
    PlatformMediaKeyInterceptor interceptor(std::make_shared<platform::sim::SimulatedMediaKeyPlatform>(world));
    // Accepts only the up direction, so brightness-up ends as taken and brightness-down as passed
    // through.
    interceptor.setActivationHandler(
        [](BrightnessHotKeyDirection direction) { return direction == BrightnessHotKeyDirection::up; });
    ASSERT_EQ(interceptor.reconcile(true), MediaKeyInterceptionStatus::ready);

    // Wakes the test whenever any process rewrites the world.
    std::mutex mutex;
    std::condition_variable changed;
    // Locking and releasing the mutex before notifying keeps a change from falling between the
    // waiter's check and its sleep, where the wake-up would be lost.
    platform::sim::SimulatedWorldWatcher watcher(worldPath, [&] {
        { const std::lock_guard lock(mutex); }
        changed.notify_all();
    });
    ASSERT_TRUE(watcher.start());

    // Each press comes from a new process, yet the numbers run on from 1 to 3, so the count cannot
    // live in the tool's memory.
    EXPECT_EQ(sim({"media-key", "brightness-up"}), "brightness-up pressed (press 1)\n");
    EXPECT_EQ(sim({"media-key", "brightness-down"}), "brightness-down pressed (press 2)\n");
    EXPECT_EQ(sim({"media-key", "mute"}), "mute pressed (press 3)\n");

    const auto outcomes = [&] {
        std::vector<platform::sim::SimulatedMediaKeyOutcome> result;
        for (const auto& press : platform::sim::mediaKeyPresses(world.read())) result.push_back(press.outcome);
        return result;
    };
    using Outcome = platform::sim::SimulatedMediaKeyOutcome;
    const std::vector<Outcome> expected{Outcome::taken, Outcome::passedThrough, Outcome::passedThrough};
    {
        std::unique_lock lock(mutex);
        // The condition is checked before the first sleep, so outcomes written earlier need no
        // further notification. The time limit only matters when the test fails.
        EXPECT_TRUE(changed.wait_for(lock, test::safety, [&] { return outcomes() == expected; }));
    }
    watcher.stop();

    const auto shown = sim({"show"});
    // One search string spans all three lines, so they must be adjacent and in press order.
    EXPECT_NE(shown.find("  press 1: brightness-up (taken)\n"
                         "  press 2: brightness-down (passed-through)\n"
                         "  press 3: mute (passed-through)\n"),
              std::string::npos)
        << shown;
}

} // namespace
} // namespace ulvo
