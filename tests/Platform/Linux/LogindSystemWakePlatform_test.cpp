// The login manager's wake signal heard over a private system bus, with a stand-in login manager.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Support/PrivateSystemBus.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Waits, bounded, for what another process sets off.
bool waitForLogindDelivery(const std::function<bool()>& done) {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUpAt) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class LogindSystemWakePlatformTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSystemBus bus{folder.path()};

    void SetUp() override { ASSERT_FALSE(bus.failure()) << *bus.failure(); }
};

TEST_F(LogindSystemWakePlatformTest, AResumeFromTheLoginManagerIsAWakeAndNothingElseIs) {
    const auto impostor = bus.startLoginManager(true);
    const auto loginManager = bus.startLoginManager();
    ASSERT_FALSE(impostor->failure()) << *impostor->failure();
    ASSERT_FALSE(loginManager->failure()) << *loginManager->failure();
    platform::LogindSystemWakePlatform wakes(bus.address());
    ASSERT_EQ(wakes.wakeAvailability(), platform::PlatformEventAvailability{});

    std::atomic<int> wakeCount{0};
    auto subscription = wakes.subscribeToWake([&] { ++wakeCount; });
    ASSERT_TRUE(subscription.isActive());

    // Going to sleep is not a wake, and a wake sent by another program than the login manager
    // is not believed; the login manager's resume is, once each.
    ASSERT_TRUE(loginManager->emitGoingToSleep());
    ASSERT_TRUE(impostor->emitResume());
    ASSERT_TRUE(loginManager->emitResume());
    ASSERT_TRUE(waitForLogindDelivery([&] { return wakeCount.load() >= 1; }));
    ASSERT_TRUE(loginManager->emitResume());
    ASSERT_TRUE(waitForLogindDelivery([&] { return wakeCount.load() >= 2; }));
    EXPECT_EQ(wakeCount.load(), 2);

    // Cancelled: nothing more reaches it, while a later subscription hears the next wake.
    subscription.cancel();
    std::atomic<bool> laterSeen{false};
    auto later = wakes.subscribeToWake([&] { laterSeen = true; });
    ASSERT_TRUE(loginManager->emitResume());
    ASSERT_TRUE(waitForLogindDelivery([&] { return laterSeen.load(); }));
    EXPECT_EQ(wakeCount.load(), 2);
}

TEST_F(LogindSystemWakePlatformTest, WithoutALoginManagerOrABusItSaysWhyAndDeliversNothing) {
    struct MissingCase {
        const char* name;
        std::string address;
        const char* reasonPart;
    };
    const MissingCase cases[] = {
        {"a bus without a login manager", bus.address(), "no login manager"},
        {"no bus at all", "unix:path=" + (folder.path() / "no-such-bus").string(), "system bus cannot be reached"},
    };
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.name);
        platform::LogindSystemWakePlatform wakes(missing.address);
        const auto availability = wakes.wakeAvailability();
        EXPECT_FALSE(availability.available);
        EXPECT_NE(availability.reason.find(missing.reasonPart), std::string::npos) << availability.reason;
        // A subscription tries again, and fails again for the same reason.
        const auto subscription = wakes.subscribeToWake([] { ADD_FAILURE() << "no wake can be heard"; });
        EXPECT_EQ(wakes.wakeAvailability(), availability);
    }
}

} // namespace
} // namespace ulvo::test
