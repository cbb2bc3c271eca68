/*
 * Checks how simulated media-key presses travel from the world file through the interceptor to a
 * press handler, and how the outcome is written back. Tests add presses to the world, switch
 * interception with reconcile, and then either call offerNewPresses themselves or wait for the key
 * thread to notice. The handler's return value decides the recorded outcome: true means taken,
 * false means passed through. Presses made while interception is off stay unhandled.
 */
#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::platform::sim {
namespace {

class SimulatedMediaKeyPlatformTest : public ::testing::Test {
protected:
    ulvo::test::TempDir dir;
    // The order of these members matters: the world path needs dir, and the interceptor is built
    // from the world.
    SimulatedWorldFile world{dir / "world.json"};
    SimulatedMediaKeyPlatform interceptor{world};

    // Guards the list below, because the handler can run on the interceptor's key thread while the
    // test thread reads it.
    std::mutex offeredMutex;
    std::vector<std::string> offered;

    // Takes brightness keys and volume up; lets volume down and mute pass.
    void installHandlers() {
        interceptor.setPressHandler([this](MediaKey key) {
            std::lock_guard lock(offeredMutex);
            switch (key) {
            case MediaKey::brightnessUp: offered.push_back("brightness up"); return true;
            case MediaKey::brightnessDown: offered.push_back("brightness down"); return true;
            case MediaKey::volumeUp: offered.push_back("volume up"); return true;
            case MediaKey::volumeDown: offered.push_back("volume down"); return false;
            case MediaKey::mute: offered.push_back("mute"); return false;
            }
            // The switch has a case for each key it knows and no default, so this covers a value
            // outside them: it is not recorded and passes to the system.
            return false;
        });
    }

    // The number is assigned under the world's modify call and copied out through the captured
    // reference.
    std::uint64_t press(SimulatedMediaKey key) {
        std::uint64_t sequence = 0;
        world.modify([&](nlohmann::json& w) { sequence = pressMediaKey(w, key); });
        return sequence;
    }

    // The outcomes keep the order of the press log, oldest first, so back() is the latest press.
    std::vector<SimulatedMediaKeyOutcome> outcomes() {
        std::vector<SimulatedMediaKeyOutcome> result;
        for (const auto& press : mediaKeyPresses(world.read())) result.push_back(press.outcome);
        return result;
    }
};

// One interceptor goes through all the cases, so each result must follow from the current world
// and not from the status before it. The last case also fixes the precedence: when interception is
// not enabled the status is off, even if permission is missing as well.
TEST_F(SimulatedMediaKeyPlatformTest, ReconcileFollowsTheWorldsPermissionAndInputEnvironment) {
    struct Case {
        const char* name;
        bool trusted;
        bool tapAvailable;
        bool enabled;
        MediaKeyTapStatus expected;
    };
    const Case cases[] = {
        {"enabled", true, true, true, MediaKeyTapStatus::running},
        {"not enabled", true, true, false, MediaKeyTapStatus::off},
        {"no accessibility permission", false, true, true, MediaKeyTapStatus::notPermitted},
        {"interception cannot start", true, false, true, MediaKeyTapStatus::unavailable},
        {"not enabled and no permission", false, false, false, MediaKeyTapStatus::off},
    };
    for (const auto& testCase : cases) {
        world.modify([&](nlohmann::json& w) {
            setAccessibilityTrusted(w, testCase.trusted);
            setMediaKeyEventTapAvailable(w, testCase.tapAvailable);
        });
        EXPECT_EQ(interceptor.reconcile(testCase.enabled), testCase.expected) << testCase.name;
        // Intercepting must agree with the status: it is true for running and false for off,
        // notPermitted and unavailable.
        EXPECT_EQ(interceptor.isIntercepting(), testCase.expected == MediaKeyTapStatus::running) << testCase.name;
    }
}

TEST_F(SimulatedMediaKeyPlatformTest, OffersOnlyPressesMadeWhileInterceptingAndRecordsTheirOutcome) {
    installHandlers();
    press(SimulatedMediaKey::brightnessUp); // before interception: the system's
    interceptor.offerNewPresses();
    // Interception has not started, so this press must not reach the handler even though one is
    // installed and the presses are looked at.
    EXPECT_TRUE(offered.empty());

    ASSERT_EQ(interceptor.reconcile(true), MediaKeyTapStatus::running);
    press(SimulatedMediaKey::brightnessDown);
    press(SimulatedMediaKey::volumeUp);
    press(SimulatedMediaKey::mute);
    // Asking directly makes the result independent of when the key thread wakes.
    interceptor.offerNewPresses();
    interceptor.offerNewPresses(); // a second look offers nothing twice

    {
        std::lock_guard lock(offeredMutex);
        EXPECT_EQ(offered, (std::vector<std::string>{"brightness down", "volume up", "mute"}));
    }
    // The first entry is still unhandled: starting interception later does not pick up older
    // presses. Mute was offered but the handler returned false, hence passedThrough.
    EXPECT_EQ(outcomes(), (std::vector<SimulatedMediaKeyOutcome>{
                              SimulatedMediaKeyOutcome::unhandled, SimulatedMediaKeyOutcome::taken,
                              SimulatedMediaKeyOutcome::taken, SimulatedMediaKeyOutcome::passedThrough}));

    ASSERT_EQ(interceptor.reconcile(false), MediaKeyTapStatus::off);
    press(SimulatedMediaKey::brightnessUp);
    interceptor.offerNewPresses();
    EXPECT_EQ(outcomes().back(), SimulatedMediaKeyOutcome::unhandled);
}

// passedThrough differs from unhandled: here interception was running and saw the press, but
// nobody was there to take it.
TEST_F(SimulatedMediaKeyPlatformTest, APressWithoutAHandlerPassesToTheSystem) {
    ASSERT_EQ(interceptor.reconcile(true), MediaKeyTapStatus::running);
    press(SimulatedMediaKey::brightnessUp);
    interceptor.offerNewPresses();
    EXPECT_EQ(outcomes(), (std::vector<SimulatedMediaKeyOutcome>{SimulatedMediaKeyOutcome::passedThrough}));
}

// offerNewPresses is not called here, so the interceptor has to notice the file change by itself.
TEST_F(SimulatedMediaKeyPlatformTest, PressesFromAnotherProcessReachTheHandlerOnTheKeyThread) {
    std::mutex mutex;
    std::condition_variable seen;
    int presses = 0;
    interceptor.setPressHandler([&](MediaKey) {
        {
            std::lock_guard lock(mutex);
            ++presses;
        }
        seen.notify_all();
        return true;
    });
    ASSERT_EQ(interceptor.reconcile(true), MediaKeyTapStatus::running);
    // Another handle on the same file stands for the `ulvo-sim` process.
    SimulatedWorldFile otherProcess{world.path()};
    otherProcess.modify([](nlohmann::json& w) { pressMediaKey(w, SimulatedMediaKey::brightnessUp); });
    otherProcess.modify([](nlohmann::json& w) { pressMediaKey(w, SimulatedMediaKey::brightnessUp); });

    // The predicate is tested before the first wait, so presses that arrived earlier are not
    // missed. The time limit only keeps a broken run from hanging.
    std::unique_lock lock(mutex);
    EXPECT_TRUE(seen.wait_for(lock, ulvo::test::safety, [&] { return presses == 2; }));
}

} // namespace
} // namespace ulvo::platform::sim
