/*
 * Makes system events with the ulvo-sim commands and checks which subscribers hear of them, in
 * what order and on which thread. A command records a numbered event in the world file; the
 * platform object notices it, either in checkForEvents or on its watcher thread, and calls the
 * subscribed callbacks. These write to a locked recorder that the test then reads. A subscription
 * has to exist before the event is made, and its handle has to stay alive for as long as
 * deliveries are wanted.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedSystemEvents.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::platform::sim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What the subscriptions of one test received, from whichever thread delivered it.
class SystemEventRecorder {
public:
    // The callbacks made here capture this, so the recorder must outlive the subscriptions that
    // hold them. The tests declare it first, which means it is destroyed last.
    std::function<void()> wake() {
        return [this] { record("wake"); };
    }
    std::function<void()> activation() {
        return [this] { record("activate"); };
    }
    // The display number becomes part of the recorded text, so a change on display 2 reads
    // "profile-changed 2" and a wrong number fails the comparison.
    std::function<void(DisplayID)> profileChange() {
        return [this](DisplayID display) { record("profile-changed " + std::to_string(display)); };
    }
    // Returns a copy taken under the lock, so a test can inspect it while the watcher thread goes
    // on adding events.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    // Waits for deliveries from another thread; the limit only keeps a broken build from hanging.
    bool waitForCount(std::size_t count) {
        // The condition is tested before the first wait, so events that have already arrived are
        // not missed. It also accepts more than count events, which is why callers compare the
        // exact list afterwards. False means that the time ran out.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, ulvo::test::safety, [&] { return events_.size() >= count; });
    }

private:
    // Runs on the delivering thread. Both vectors grow under one lock, so an event and its thread
    // id share the same index.
    void record(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }

    // Guards both vectors and is the mutex that changed_ waits with.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// Gives each test a platform object and a command runner that work on the same world.
class SimulatedSystemEventPlatformTest : public SimulatedWorldTest {
protected:
    // The base class is constructed first and destroyed last, so world is there for the whole life
    // of this object.
    SimulatedSystemEventPlatform events{world};

    SimulatedWorldCommandResult sim(std::vector<std::string> arguments) {
        // The option goes before the command: {"wake"} becomes --world, the path, wake. The vector
        // is taken by value, so the caller's table row stays as it was.
        arguments.insert(arguments.begin(), {"--world", worldPath.string()});
        return runSimulatedWorldCommand(arguments);
    }
    void simulate(std::vector<std::string> arguments) {
        const auto result = sim(arguments);
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but
        // carries on with its next line.
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }
};

TEST_F(SimulatedSystemEventPlatformTest, EachToolCommandReachesOnlyItsOwnSubscribersOnce) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        std::string delivered;
    };
    // The rows share one world, so the event numbers in the output run from 1 to 4 and depend on
    // the order of the rows.
    const Case cases[] = {
        {{"wake"}, "the system woke from sleep (event 1)\n", "wake"},
        {{"activate"}, "the application became active (event 2)\n", "activate"},
        {{"profile-changed", "2"}, "the colour profile of display 2 changed (event 3)\n", "profile-changed 2"},
        {{"profile-changed", "3"}, "the colour profile of display 3 changed (event 4)\n", "profile-changed 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delivered);
        // The three subscriptions feed one recorder, so an event that reached the wrong kind of
        // subscriber would appear as an extra or different entry. They are made anew for each row
        // and end with it.
        SystemEventRecorder recorder;
        const auto wake = events.subscribeToWake(recorder.wake());
        const auto activation = events.subscribeToActivation(recorder.activation());
        const auto profiles = events.subscribeToProfileChanges(recorder.profileChange());

        const auto result = sim(c.arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output);
        events.checkForEvents();
        // Checking again (or the watcher seeing the same change) delivers nothing new.
        events.checkForEvents();
        EXPECT_THAT(recorder.events(), ElementsAre(c.delivered));
    }
}

TEST_F(SimulatedSystemEventPlatformTest, EventsComeInOrderAndOnlyThoseMadeAfterSubscribing) {
    simulate({"wake"});
    SystemEventRecorder recorder;
    const auto wake = events.subscribeToWake(recorder.wake());
    const auto profiles = events.subscribeToProfileChanges(recorder.profileChange());
    events.checkForEvents();
    EXPECT_THAT(recorder.events(), IsEmpty()) << "the wake came before the subscription";

    // Two kinds are interleaved on purpose. Delivering all events of one subscription before those
    // of the next would give a different list.
    simulate({"profile-changed", "1"});
    simulate({"wake"});
    simulate({"profile-changed", "2"});
    events.checkForEvents();
    EXPECT_THAT(recorder.events(), ElementsAre("profile-changed 1", "wake", "profile-changed 2"));
}

TEST_F(SimulatedSystemEventPlatformTest, ADroppedSubscriptionGetsNothing) {
    SystemEventRecorder kept;
    SystemEventRecorder dropped;
    const auto keptWake = events.subscribeToWake(kept.wake());
    auto droppedWake = events.subscribeToWake(dropped.wake());
    auto droppedProfiles = events.subscribeToProfileChanges(dropped.profileChange());
    EXPECT_TRUE(droppedWake.isActive());

    // Assigning an empty subscription and calling cancel are the two explicit ways of ending one,
    // and both have to stop deliveries.
    droppedWake = {};
    droppedProfiles.cancel();
    EXPECT_FALSE(droppedProfiles.isActive());
    simulate({"wake"});
    simulate({"profile-changed", "2"});
    events.checkForEvents();
    EXPECT_THAT(kept.events(), ElementsAre("wake"));
    EXPECT_THAT(dropped.events(), IsEmpty());
}

TEST_F(SimulatedSystemEventPlatformTest, ASubscriptionDroppedFromItsOwnCallbackStopsThere) {
    int calls = 0;
    // Declared before it is assigned, because the callback captures it by reference and clears it
    // from within the call.
    PlatformEventSubscription subscription;
    subscription = events.subscribeToWake([&] {
        ++calls;
        subscription = {};
    });
    // Both wakes are recorded before the check, so one pass can find two events for a subscriber
    // that leaves during the first. The count must stay at 1 there and after a later wake.
    simulate({"wake"});
    simulate({"wake"});
    events.checkForEvents();
    EXPECT_EQ(calls, 1);
    simulate({"wake"});
    events.checkForEvents();
    EXPECT_EQ(calls, 1);
}

TEST_F(SimulatedSystemEventPlatformTest, AProfileChangeNeedsAConnectedDisplayAndOtherwiseChangesNothing) {
    SystemEventRecorder recorder;
    const auto profiles = events.subscribeToProfileChanges(recorder.profileChange());
    // Display 3 still exists but is offline, which separates its message from the one for display
    // 9, which does not exist.
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 3); });
    // Taken after the disconnection, so the comparison at the end covers only the refused
    // commands.
    const auto before = worldBytes();

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"profile-changed", "9"}, "display 9 does not exist (connected displays: 1, 2)"},
        {{"profile-changed", "3"}, "display 3 is disconnected (connected displays: 1, 2)"},
        {{"profile-changed", "two"}, "display number expected, got \"two\""},
        {{"profile-changed"}, "\"profile-changed\" takes 1 argument"},
        {{"wake", "now"}, "\"wake\" takes 0 arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto result = sim(c.arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "");
        // The newline is part of the expected text, so the message must end there. Other text,
        // such as a usage summary, may still follow.
        EXPECT_THAT(result.standardError, HasSubstr("ulvo-sim: " + c.error + "\n"));
    }
    EXPECT_EQ(worldBytes(), before);
    events.checkForEvents();
    EXPECT_THAT(recorder.events(), IsEmpty());
}

TEST_F(SimulatedSystemEventPlatformTest, TheWatcherDeliversOnItsOwnThreadWithoutPolling) {
    SystemEventRecorder recorder;
    const auto activation = events.subscribeToActivation(recorder.activation());
    const auto profiles = events.subscribeToProfileChanges(recorder.profileChange());
    EXPECT_EQ(events.activationAvailability(), PlatformEventAvailability{});

    simulate({"activate"});
    simulate({"profile-changed", "2"});
    // There is no checkForEvents call in this test, so the deliveries can only come from the
    // watcher. Waiting for both events comes first, as reading the list at once could find it
    // incomplete.
    ASSERT_TRUE(recorder.waitForCount(2));
    EXPECT_THAT(recorder.events(), ElementsAre("activate", "profile-changed 2"));
    // Each delivery must have run on a thread other than the one running the test.
    for (const auto& thread : recorder.threads()) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(SimulatedSystemEventPlatformTest, NumberingGoesOnAcrossAResetAndAReplacedWorldIsNoticed) {
    SystemEventRecorder recorder;
    const auto wake = events.subscribeToWake(recorder.wake());
    simulate({"wake"});
    simulate({"wake"});
    events.checkForEvents();
    ASSERT_EQ(recorder.events().size(), 2u);

    // `ulvo-sim reset` keeps the history: the next wake is event 3, and it arrives.
    simulate({"reset"});
    const auto afterReset = sim({"wake"});
    EXPECT_EQ(afterReset.standardOutput, "the system woke from sleep (event 3)\n");
    events.checkForEvents();
    EXPECT_EQ(recorder.events().size(), 3u);

    // A world file deleted and made again counts from 1: its wake is still a new one.
    std::filesystem::remove(worldPath);
    // The new file starts again at 1, although event 3 has already been delivered. Comparing only
    // for a higher number would skip this wake.
    EXPECT_EQ(sim({"wake"}).standardOutput, "the system woke from sleep (event 1)\n");
    events.checkForEvents();
    EXPECT_EQ(recorder.events().size(), 4u);
    // This is event 2 of the new file, still below the old 3, so the count must have been
    // restarted and not merely passed over once.
    simulate({"wake"});
    events.checkForEvents();
    EXPECT_EQ(recorder.events().size(), 5u);
}

TEST_F(SimulatedSystemEventPlatformTest, ToolShowsTheNewestEventsAndItsHelpNamesTheCommands) {
    simulate({"wake"});
    simulate({"profile-changed", "2"});
    const auto shown = sim({"show"}).standardOutput;
    EXPECT_THAT(shown, HasSubstr("system events: 2\n  event 1: wake\n  event 2: profile-changed (display 2)\n"));
    // Only a profile change belongs to a display. A wake is stored with display 0, and the text
    // form leaves the display out.
    EXPECT_EQ(systemEvents(world.read()),
              (std::vector<SimulatedSystemEvent>{{1, SimulatedSystemEventKind::wake, 0},
                                                 {2, SimulatedSystemEventKind::profileChange, 2}}));

    const auto help = sim({"help"}).standardOutput;
    // The spaces around each name make the search match the whole command at its indentation, not
    // a longer word that begins the same way.
    for (const char* line : {"  wake ", "  activate ", "  profile-changed N "}) EXPECT_THAT(help, HasSubstr(line));
}

TEST_F(SimulatedSystemEventPlatformTest, TheWorldKeepsOnlyTheNewestEvents) {
    world.modify([](nlohmann::json& w) {
        // Five events more than the log can hold, all recorded within one change of the world.
        for (std::size_t i = 0; i < systemEventLogCapacity + 5; ++i) recordSystemWake(w);
    });
    const auto remembered = systemEvents(world.read());
    ASSERT_EQ(remembered.size(), systemEventLogCapacity);
    // Events 1 to 5 have been pushed out, so the oldest one left is 6. Dropping old events does
    // not renumber the rest, and the newest number is capacity + 5.
    EXPECT_EQ(remembered.front().sequence, 6u);
    EXPECT_EQ(remembered.back().sequence, systemEventLogCapacity + 5);
    EXPECT_EQ(lastSystemEventSequence(world.read()), systemEventLogCapacity + 5);
}

} // namespace
} // namespace ulvo::platform::sim::test
