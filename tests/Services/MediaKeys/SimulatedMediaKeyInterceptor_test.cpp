/*
 * Runs a media key interceptor against a simulated world kept in a JSON file. A test changes
 * permissions or adds presses by modifying the world, and the interceptor offers the presses made
 * while it is intercepting to its handlers, then writes each one's outcome back to be read from
 * the same file. Presses are picked up either by a direct call to offerNewPresses or, in the test
 * with a second file handle, by the interceptor on its own thread. Interception has to be
 * reconciled to ready before a press is made, or that press stays unhandled. A last test covers
 * the provider of the pointer's position.
 */
#include "Services/MediaKeys/SimulatedMediaKeyInterceptor.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

namespace sim = platform::sim;
using Status = MediaKeyInterceptionStatus;
using Outcome = sim::SimulatedMediaKeyOutcome;

class SimulatedMediaKeyInterceptorTest : public ::testing::Test {
protected:
    // Declaration order matters here: the world's path lies inside dir and the interceptor is
    // built from the world, so each member needs the ones above it.
    test::TempDir dir;
    sim::SimulatedWorldFile world{dir / "world.json"};
    SimulatedMediaKeyInterceptor interceptor{world};

    // Guards offered, because the handlers can run on the interceptor's key thread while the test
    // thread looks at the list.
    std::mutex offeredMutex;
    std::vector<std::string> offered;

    // Takes brightness keys and volume up; lets volume down and mute pass.
    void installHandlers() {
        interceptor.setActivationHandler([this](BrightnessHotKeyDirection direction) {
            std::lock_guard lock(offeredMutex);
            offered.push_back(direction == BrightnessHotKeyDirection::up ? "brightness up" : "brightness down");
            return true;
        });
        interceptor.setVolumeActivationHandler([this](VolumeMediaKeyAction action) {
            std::lock_guard lock(offeredMutex);
            offered.push_back(action == VolumeMediaKeyAction::up     ? "volume up"
                              : action == VolumeMediaKeyAction::down ? "volume down"
                                                                     : "mute");
            return action == VolumeMediaKeyAction::up;
        });
    }

    std::uint64_t press(sim::SimulatedMediaKey key) {
        std::uint64_t sequence = 0;
        world.modify([&](nlohmann::json& w) { sequence = sim::pressMediaKey(w, key); });
        return sequence;
    }

    // Reads the file afresh and lists the outcomes in the order the presses were made, so back()
    // is the latest press.
    std::vector<Outcome> outcomes() {
        std::vector<Outcome> result;
        for (const auto& press : sim::mediaKeyPresses(world.read())) result.push_back(press.outcome);
        return result;
    }
};

TEST_F(SimulatedMediaKeyInterceptorTest, ReconcileFollowsTheWorldsPermissionAndInputEnvironment) {
    struct Case {
        const char* name;
        bool trusted;
        bool tapAvailable;
        bool enabled;
        Status expected;
    };
    const Case cases[] = {
        {"enabled", true, true, true, Status::ready},
        {"not enabled", true, true, false, Status::disabled},
        {"no accessibility permission", false, true, true, Status::accessibilityPermissionRequired},
        {"interception cannot start", true, false, true, Status::unavailable},
        {"not enabled and no permission", false, false, false, Status::disabled},
    };
    // One interceptor serves all rows, so each reconcile also has to leave the state of the row
    // before it.
    for (const auto& testCase : cases) {
        world.modify([&](nlohmann::json& w) {
            sim::setAccessibilityTrusted(w, testCase.trusted);
            sim::setMediaKeyEventTapAvailable(w, testCase.tapAvailable);
        });
        // Not being enabled outranks what is missing: the last row has neither permission nor a
        // tap and still expects disabled.
        EXPECT_EQ(interceptor.reconcile(testCase.enabled), testCase.expected) << testCase.name;
        EXPECT_EQ(interceptor.isIntercepting(), testCase.expected == Status::ready) << testCase.name;
    }
}

TEST_F(SimulatedMediaKeyInterceptorTest, OffersOnlyPressesMadeWhileInterceptingAndRecordsTheirOutcome) {
    installHandlers();
    press(sim::SimulatedMediaKey::brightnessUp); // before interception: the system's
    interceptor.offerNewPresses();
    EXPECT_TRUE(offered.empty());

    ASSERT_EQ(interceptor.reconcile(true), Status::ready);
    press(sim::SimulatedMediaKey::brightnessDown);
    press(sim::SimulatedMediaKey::volumeUp);
    press(sim::SimulatedMediaKey::mute);
    // Calling this directly means the expectations below need not wait for the key thread to
    // notice the file.
    interceptor.offerNewPresses();
    interceptor.offerNewPresses(); // a second look offers nothing twice

    {
        std::lock_guard lock(offeredMutex);
        EXPECT_EQ(offered, (std::vector<std::string>{"brightness down", "volume up", "mute"}));
    }
    // The four presses in order: the first came before interception, the handlers took brightness
    // down and volume up, and the volume handler returned false for mute.
    EXPECT_EQ(outcomes(),
              (std::vector<Outcome>{Outcome::unhandled, Outcome::taken, Outcome::taken, Outcome::passedThrough}));

    ASSERT_EQ(interceptor.reconcile(false), Status::disabled);
    press(sim::SimulatedMediaKey::brightnessUp);
    interceptor.offerNewPresses();
    EXPECT_EQ(outcomes().back(), Outcome::unhandled);
}

TEST_F(SimulatedMediaKeyInterceptorTest, APressWithoutAHandlerPassesToTheSystem) {
    ASSERT_EQ(interceptor.reconcile(true), Status::ready);
    press(sim::SimulatedMediaKey::brightnessUp);
    interceptor.offerNewPresses();
    // With interception on but no handler the outcome is passedThrough, which differs from the
    // unhandled of a press made while it is off.
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::passedThrough}));
}

TEST_F(SimulatedMediaKeyInterceptorTest, PressesFromAnotherProcessReachTheHandlerOnTheKeyThread) {
    std::mutex mutex;
    std::condition_variable seen;
    int presses = 0;
    interceptor.setActivationHandler([&](BrightnessHotKeyDirection) {
        {
            std::lock_guard lock(mutex);
            ++presses;
        }
        // Notifies after the inner block has released the mutex, so the woken test thread can take
        // it at once.
        seen.notify_all();
        return true;
    });
    ASSERT_EQ(interceptor.reconcile(true), Status::ready);
    // Another handle on the same file stands for the `ulvo-sim` process.
    sim::SimulatedWorldFile otherProcess{world.path()};
    otherProcess.modify([](nlohmann::json& w) { sim::pressMediaKey(w, sim::SimulatedMediaKey::brightnessUp); });
    otherProcess.modify([](nlohmann::json& w) { sim::pressMediaKey(w, sim::SimulatedMediaKey::brightnessUp); });

    std::unique_lock lock(mutex);
    // The predicate also covers presses that arrived before the wait began, when their
    // notification would find nobody waiting. No offerNewPresses call is made here, so delivery
    // depends on the key thread.
    EXPECT_TRUE(seen.wait_for(lock, test::safety, [&] { return presses == 2; }));
}

TEST(DisplayPlatformCursorLocationProviderTest, ReadsTheSimulatedPointer) {
    test::TempDir dir;
    auto displays = std::make_shared<sim::SimulatedDisplayPlatform>(sim::SimulatedWorldFile(dir / "world.json"));
    DisplayPlatformCursorLocationProvider provider(displays);
    // A negative and fractional coordinate shows that the position is neither clamped to zero nor
    // rounded.
    ASSERT_TRUE(displays->moveCursor({-250.5, 300}));
    EXPECT_EQ(provider.cursorLocation(), (DisplayPoint{-250.5, 300}));
    // Without a display platform the provider answers that it has no position instead of inventing
    // one.
    EXPECT_EQ(DisplayPlatformCursorLocationProvider(nullptr).cursorLocation(), std::nullopt);
}

} // namespace
} // namespace ulvo
