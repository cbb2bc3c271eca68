/*
 * Runs the media key interceptor against a real X server and watches it from other clients. The
 * fixture's other client types keys and holds grabs, the interceptor hands presses to a handler on
 * its own thread, and OfferedMediaKeyPresses passes them to the test thread. Whether a key is held
 * is found out by trying to grab it from a further connection. The last test needs no such server
 * and checks that switching on gives up in time when none answers.
 */
#include "Platform/Linux/X11/X11MediaKeyPlatform.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Linux/X11/X11MediaKeyDecoding.h"
#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"
#include "Support/XvfbKeyboardTestSuite.h"

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;

// The X protocol's BadAccess code, which a client gets for grabbing a key that another client
// already holds.
constexpr int xBadAccessError = 10;

// The presses the handlers were offered, on the key thread, and whether that was the test's own
// thread.
class OfferedMediaKeyPresses {
public:
    void record(MediaKey press) {
        std::lock_guard lock(mutex_);
        presses_.push_back(press);
        // Stays true once set, so a single press on the wrong thread is still seen after later
        // correct ones.
        offeredOnTestThread_ = offeredOnTestThread_ || std::this_thread::get_id() == testThread_;
        changed_.notify_all();
    }

    // The presses once there are `count` of them (fewer when the safety limit passed).
    std::vector<MediaKey> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // Presses arrive some time after they are typed, so the test has to wait for them. The
        // condition is checked before waiting, so presses already recorded return at once.
        changed_.wait_for(lock, ulvo::test::safety, [&] { return presses_.size() >= count; });
        // Returns a copy made under the lock, with any presses beyond the count included, so a
        // surplus one already recorded fails the comparison.
        return presses_;
    }

    bool offeredOnTestThread() const {
        std::lock_guard lock(mutex_);
        return offeredOnTestThread_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MediaKey> presses_;
    // Set when the fixture is built, which happens on the thread that runs the test.
    const std::thread::id testThread_ = std::this_thread::get_id();
    bool offeredOnTestThread_ = false;
};

class X11MediaKeyPlatformXvfbTest : public ulvo::test::XvfbKeyboardTestSuite {
protected:
    void SetUp() override {
        connectOtherClient();
        // A skip or a fatal failure inside connectOtherClient leaves only that function, so SetUp
        // has to stop by itself before it uses the server.
        if (IsSkipped() || HasFatalFailure()) return;
        interceptor = std::make_unique<X11MediaKeyPlatform>(server->display());
        interceptor->setPressHandler([this](MediaKey key) {
            offered.record(key);
            return true;
        });
    }

    void TearDown() override {
        // Has to go first and explicitly. Its handler writes to offered, which is declared after
        // it and would therefore be destroyed before it.
        interceptor.reset();
        releaseOtherClient();
    }

    // Whether another program could take the key now (the interceptor does not hold it).
    bool freeForOthers(std::uint32_t keysym) {
        // A connection of its own, so that a grab by the interceptor and one by the other client
        // both count as taken.
        ulvo::test::OtherX11KeyboardClient third(server->display());
        const int error = third.grabKey(keysym, 0, true);
        // Gives the key back at once, or the check itself would stand in the way of the next
        // reconcile.
        third.releaseGrabs();
        return error == 0;
    }

    std::unique_ptr<X11MediaKeyPlatform> interceptor;
    OfferedMediaKeyPresses offered;
};

TEST_F(X11MediaKeyPlatformXvfbTest, WhileOnThePressesReachTheHandlersAndOffReleasesTheKeys) {
    EXPECT_TRUE(interceptor->requiresAsynchronousReconciliation());
    ASSERT_EQ(interceptor->reconcile(true), MediaKeyTapStatus::running);
    EXPECT_TRUE(interceptor->isIntercepting());
    for (const auto keysym : x11MediaKeysyms) EXPECT_FALSE(freeForOthers(keysym)) << std::hex << keysym;

    // With a modifier held too: the keys are taken whatever else is down.
    ASSERT_TRUE(other->type(x11MediaKeysym::brightnessUp));
    ASSERT_TRUE(other->type(x11MediaKeysym::brightnessDown, x11ModifierMask::shift));
    ASSERT_TRUE(other->type(x11MediaKeysym::mute));
    ASSERT_TRUE(other->type(x11MediaKeysym::volumeUp));
    // The order matters as well as the count: the presses have to arrive as they were typed.
    EXPECT_THAT(offered.waitFor(4),
                ElementsAre(MediaKey::brightnessUp, MediaKey::brightnessDown, MediaKey::mute, MediaKey::volumeUp));
    // Asked only after the wait, when there are presses to judge by.
    EXPECT_FALSE(offered.offeredOnTestThread());

    EXPECT_EQ(interceptor->reconcile(false), MediaKeyTapStatus::off);
    EXPECT_FALSE(interceptor->isIntercepting());
    for (const auto keysym : x11MediaKeysyms) EXPECT_TRUE(freeForOthers(keysym)) << std::hex << keysym;
    // Switching off what is already off is allowed and gives the same answer.
    EXPECT_EQ(interceptor->reconcile(false), MediaKeyTapStatus::off);
}

TEST_F(X11MediaKeyPlatformXvfbTest, SwitchingOnAgainStartsAfresh) {
    ASSERT_EQ(interceptor->reconcile(true), MediaKeyTapStatus::running);
    // Asking again while the keys are held must not fail on the interceptor's own grabs.
    ASSERT_EQ(interceptor->reconcile(true), MediaKeyTapStatus::running);
    ASSERT_TRUE(other->type(x11MediaKeysym::volumeDown));
    EXPECT_THAT(offered.waitFor(1), ElementsAre(MediaKey::volumeDown));
}

TEST_F(X11MediaKeyPlatformXvfbTest, AKeyAnotherProgramHoldsRefusesInterceptionWholeUntilItIsFree) {
    // A volume service holds the mute key alone, with no modifier.
    ASSERT_EQ(other->grabKey(x11MediaKeysym::mute, 0), 0);

    // Four of the five keys are free, yet the answer is a refusal, because the keys are taken
    // together or not at all.
    EXPECT_EQ(interceptor->reconcile(true), MediaKeyTapStatus::notPermitted);
    EXPECT_FALSE(interceptor->isIntercepting());
    // Nothing half-grabbed stays behind.
    EXPECT_TRUE(freeForOthers(x11MediaKeysym::brightnessUp));
    EXPECT_TRUE(freeForOthers(x11MediaKeysym::volumeUp));

    other->releaseGrabs();
    // The refusal does not last: the same call succeeds once the key is free.
    EXPECT_EQ(interceptor->reconcile(true), MediaKeyTapStatus::running);
    // The mute key was the service's: another client grabbing it now is refused.
    EXPECT_EQ(other->grabKey(x11MediaKeysym::mute, 0), xBadAccessError);
}

// The brightness keys, then the sound keys.
constexpr std::uint32_t brightnessKeysyms[] = {x11MediaKeysym::brightnessUp, x11MediaKeysym::brightnessDown};
// Together with the two brightness symbols these make up the five in x11MediaKeysyms. The split
// has to match the two flags of MediaKeyGroups.
constexpr std::uint32_t soundKeysyms[] = {x11MediaKeysym::volumeUp, x11MediaKeysym::volumeDown, x11MediaKeysym::mute};
// The first flag asks for the brightness keys, the second for the sound keys.
constexpr MediaKeyGroups brightnessKeysOnly{true, false};
constexpr MediaKeyGroups everyMediaKey{true, true};

TEST_F(X11MediaKeyPlatformXvfbTest, WithTheBrightnessKeysOnlyTheSoundKeysStayTheDesktops) {
    ASSERT_EQ(interceptor->reconcileGroups(brightnessKeysOnly), MediaKeyTapStatus::running);
    for (const auto keysym : brightnessKeysyms) EXPECT_FALSE(freeForOthers(keysym)) << std::hex << keysym;
    // A desktop's volume service still gets every sound key, and the handler never sees one.
    for (const auto keysym : soundKeysyms) {
        // Created anew for each key and gone at the end of the round, so no grab is left to
        // disturb the next one.
        ulvo::test::OtherX11KeyboardClient volumeService(server->display());
        EXPECT_TRUE(volumeService.receivesPressOf(keysym)) << std::hex << keysym;
    }
    ASSERT_TRUE(other->type(x11MediaKeysym::brightnessDown));
    // The sound keys were pressed before this one, so a sound press recorded by now would stand in
    // the list and fail the match.
    EXPECT_THAT(offered.waitFor(1), ElementsAre(MediaKey::brightnessDown));
}

TEST_F(X11MediaKeyPlatformXvfbTest, SwitchingTheSoundKeysOnTakesThemAndOffGivesThemBackAtOnce) {
    ASSERT_EQ(interceptor->reconcileGroups(brightnessKeysOnly), MediaKeyTapStatus::running);
    // Adds the sound keys while the brightness keys are already held, without switching off in
    // between.
    ASSERT_EQ(interceptor->reconcileGroups(everyMediaKey), MediaKeyTapStatus::running);
    for (const auto keysym : x11MediaKeysyms) EXPECT_FALSE(freeForOthers(keysym)) << std::hex << keysym;
    ASSERT_TRUE(other->type(x11MediaKeysym::volumeUp));
    EXPECT_THAT(offered.waitFor(1), ElementsAre(MediaKey::volumeUp));

    // The keys are checked right after the call returns, with no waiting, so they have to be
    // released by then.
    ASSERT_EQ(interceptor->reconcileGroups(brightnessKeysOnly), MediaKeyTapStatus::running);
    for (const auto keysym : soundKeysyms) {
        ulvo::test::OtherX11KeyboardClient volumeService(server->display());
        EXPECT_TRUE(volumeService.receivesPressOf(keysym)) << std::hex << keysym;
    }
    for (const auto keysym : brightnessKeysyms) EXPECT_FALSE(freeForOthers(keysym)) << std::hex << keysym;

    // With neither group wanted the result is off, the same as from reconcile(false).
    EXPECT_EQ(interceptor->reconcileGroups({}), MediaKeyTapStatus::off);
    EXPECT_FALSE(interceptor->isIntercepting());
    for (const auto keysym : x11MediaKeysyms) EXPECT_TRUE(freeForOthers(keysym)) << std::hex << keysym;
}

TEST_F(X11MediaKeyPlatformXvfbTest, ASoundKeyAnotherProgramHoldsMattersOnlyOnceTheSoundKeysAreWanted) {
    // A volume service holds the mute key.
    ASSERT_EQ(other->grabKey(x11MediaKeysym::mute, 0), 0);

    // The held mute key does not matter here, because only the keys of the wanted groups are
    // grabbed.
    EXPECT_EQ(interceptor->reconcileGroups(brightnessKeysOnly), MediaKeyTapStatus::running);
    ASSERT_TRUE(other->type(x11MediaKeysym::brightnessUp));
    EXPECT_THAT(offered.waitFor(1), ElementsAre(MediaKey::brightnessUp));

    // Wanted now: refused whole, with nothing half-grabbed left behind.
    EXPECT_EQ(interceptor->reconcileGroups(everyMediaKey), MediaKeyTapStatus::notPermitted);
    // The refusal also ends what was running: the brightness keys held until now are let go, and
    // the earlier choice is not kept.
    EXPECT_FALSE(interceptor->isIntercepting());
    EXPECT_TRUE(freeForOthers(x11MediaKeysym::brightnessUp));
    EXPECT_TRUE(freeForOthers(x11MediaKeysym::volumeUp));

    // Trying again once the service let go takes the keys.
    other->releaseGrabs();
    EXPECT_EQ(interceptor->reconcileGroups(everyMediaKey), MediaKeyTapStatus::running);
    EXPECT_EQ(other->grabKey(x11MediaKeysym::mute, 0), xBadAccessError);
}

// Uses no fixture, so it runs without an X server for the keyboard tests.
TEST(X11MediaKeyPlatformWithoutServer, SwitchingOnIsUnavailableWithinTheBoundWhenNoServerAnswers) {
    const ulvo::test::TempDir folder;
    const auto silent = ulvo::test::SilentX11Server::onLoopback();
    ASSERT_FALSE(silent.displayName().empty());
    X11ConnectionLimits limits;
    limits.connect = std::chrono::milliseconds(100);
    // The connect and the later exchanges with the server have separate bounds. Both are short
    // here, so neither can use up the 2 s allowed below.
    limits.roundTrips = std::chrono::milliseconds(100);
    // No server at all, and one that accepts the connection and never answers.
    for (const auto& displayName : {(folder / "no-server").string(), silent.displayName()}) {
        X11MediaKeyPlatform interceptor(displayName, limits);
        const auto start = std::chrono::steady_clock::now();
        // A server that cannot be reached is reported differently from a key held by another
        // program, which gives notPermitted.
        EXPECT_EQ(interceptor.reconcile(true), MediaKeyTapStatus::unavailable) << displayName;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << displayName;
        EXPECT_FALSE(interceptor.isIntercepting());
        // Switching off has to work even though switching on failed and there is no connection to
        // release keys on.
        EXPECT_EQ(interceptor.reconcile(false), MediaKeyTapStatus::off);
    }
}

} // namespace
} // namespace ulvo::platform
