/*
 * Checks the path from a tool run in its own process, through the world file, to handlers
 * subscribed here. One test collects the events as text under a mutex and compares them with the
 * order in which the commands ran. The other sends a refused command and compares the file's bytes
 * before and after it.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Simulated/SimulatedSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

// The desktop's events made with `ulvo-sim` in another process reach the subscribers of this
// one through its watcher, without anyone polling.
class SimSystemEventsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path worldPath = dir / "world.json";

    test::CommandResult sim(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ULVO_SIM_EXECUTABLE, "--world", worldPath.string()});
        return test::runCommand(arguments);
    }

    // Reads in binary so that the comparison is byte for byte; a file that cannot be opened gives
    // an empty string.
    std::string worldBytes() {
        std::ifstream in(worldPath, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
};

TEST_F(SimSystemEventsTest, WakeActivationAndProfileChangesReachAnotherProcess) {
    platform::sim::SimulatedSystemEventPlatform events{platform::sim::SimulatedWorldFile(worldPath)};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> received;
    const auto record = [&](std::string event) {
        const std::lock_guard lock(mutex);
        received.push_back(std::move(event));
        changed.notify_all();
    };
    // The subscriptions are held in locals declared after the mutex, the condition variable and
    // the list, so they are destroyed before the state their handlers refer to.
    const auto wake = events.subscribeToWake([&] { record("wake"); });
    const auto activation = events.subscribeToActivation([&] { record("activate"); });
    const auto profiles = events.subscribeToProfileChanges(
        [&](platform::DisplayID display) { record("profile " + std::to_string(display)); });

    // Each run ends before the next starts, which fixes the order the events are expected in.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"wake"}, {"profile-changed", "2"}, {"activate"}}) {
        const auto result = sim(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }
    const std::vector<std::string> expected{"wake", "profile 2", "activate"};
    std::unique_lock lock(mutex);
    // Waits for at least three events, not exactly three: a fourth would still end the wait and
    // then fail the exact comparison below, which runs with the lock held.
    EXPECT_TRUE(changed.wait_for(lock, test::safety, [&] { return received.size() >= expected.size(); }));
    EXPECT_EQ(received, expected);
}

TEST_F(SimSystemEventsTest, AProfileChangeOfAMissingDisplayIsRefusedAndRecordsNothing) {
    // Runs the tool once before the snapshot, so that setting up a new world is not mistaken for a
    // change made by the refused command.
    ASSERT_EQ(sim({"show"}).exitStatus, 0);
    const auto before = worldBytes();
    const auto result = sim({"profile-changed", "7"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "ulvo-sim: display 7 does not exist (connected displays: 1, 2, 3)\n");
    EXPECT_EQ(worldBytes(), before);
    EXPECT_THAT(sim({"--help"}).standardOutput, ::testing::HasSubstr("profile-changed N"));
}

} // namespace
} // namespace ulvo
