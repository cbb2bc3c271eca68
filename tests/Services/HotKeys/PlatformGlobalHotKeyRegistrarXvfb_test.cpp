/*
 * Runs the registrar against real key grabs on an X server, while a second client, `other`, plays
 * the rest of the desktop. That client takes keys beforehand, probes which ones are still free and
 * does the typing, so a grab is seen from both sides. A typed hot key reaches `activations` only
 * once the test runs the main queue, so tests type first, then wait, then compare. The last two
 * tests cover a server that stops answering and a display with no server, where bindings fail with
 * a status and a later reconcile tries again.
 */
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"
#include "Support/XvfbKeyboardTestSuite.h"

#include <X11/keysym.h>

namespace ulvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace xmask = platform::x11ModifierMask;

// The X protocol's BadAccess error, which a grab gets when another client already holds the same
// key with the same modifiers.
constexpr int xBadAccessCode = 10;

// The command is scene "work" whatever the id, so tests tell bindings apart by id alone. `keyCode`
// is not an X keysym: code 18 is the key that the X side calls XK_1.
GlobalHotKeyBinding sceneKey(std::string id, std::uint32_t keyCode, std::string label,
                             std::vector<HotKeyModifier> modifiers, bool enabled = true) {
    return {std::move(id), GlobalHotKeyCommand::scene("work"), enabled,
            HotKeyCombination{keyCode, std::move(label), std::move(modifiers)}};
}

GlobalHotKeyBinding emergencyKey() {
    return {"emergency-recovery", GlobalHotKeyCommand::emergencyRecovery(), true,
            HotKeyCombination::defaultEmergencyRecovery()};
}

const std::vector<HotKeyModifier> allThree{HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command};
// Control, option and command as the X server sees them: Ctrl, Alt and Super.
constexpr std::uint32_t allThreeMask = xmask::mod4 | xmask::mod1 | xmask::control;
// The emergency keys, command and shift with L: Super+Shift+L.
constexpr std::uint32_t superShiftMask = xmask::mod4 | xmask::shift;

// The registrar over key grabs on an X server of its own.
class X11GlobalHotKeyRegistrarXvfbTest : public ulvo::test::XvfbKeyboardTestSuite {
protected:
    // A skip or fatal failure inside connectOtherClient() only leaves that helper, so it is
    // checked again here before `server` is used.
    void SetUp() override {
        connectOtherClient();
        if (IsSkipped() || HasFatalFailure()) return;
        registrar = std::make_unique<PlatformGlobalHotKeyRegistrar>(
            std::make_shared<platform::X11GlobalHotKeyPlatform>(server->display()), queue);
        // The handler captures the fixture, so the registrar must be gone before the fixture's
        // members are.
        registrar->setActivationHandler([this](const std::string& bindingID) {
            activations.push_back(bindingID);
            onMainThread.push_back(std::this_thread::get_id() == testThread);
        });
    }

    // The registrar goes first, while the fixture is still whole. Left to the destructor,
    // `activations` and `onMainThread` would be destroyed before it, because they are declared
    // after it.
    void TearDown() override {
        registrar.reset();
        releaseOtherClient();
    }

    // Runs the main queue until `count` activations arrived.
    bool waitForActivations(std::size_t count) {
        // The condition is "at least", so a surplus activation does not fail here but in the exact
        // list comparison that follows. The result is false if they do not arrive within the
        // limit.
        return queue->runUntil([&] { return activations.size() >= count; }, ulvo::test::safety);
    }

    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    // Set while the fixture is constructed, which gtest does on the thread that later runs the
    // test body.
    const std::thread::id testThread = std::this_thread::get_id();
    std::unique_ptr<PlatformGlobalHotKeyRegistrar> registrar;
    std::vector<std::string> activations;
    // Runs parallel to `activations`: entry i tells whether activation i was handled on the test's
    // thread.
    std::vector<bool> onMainThread;
};

TEST_F(X11GlobalHotKeyRegistrarXvfbTest, TheFirstBindingOnAKeyKeepsItAndKeysTakenElsewhereFail) {
    // Another program already holds Super+Ctrl+Alt+1.
    ASSERT_EQ(other->grabKey(XK_1, allThreeMask), 0);

    const auto summary = registrar->reconcile({
        emergencyKey(),
        // The emergency key again, under another label and modifier order.
        sceneKey("scene-shadow", 37, "l", {HotKeyModifier::shift, HotKeyModifier::command}),
        sceneKey("scene-work", 18, "1", allThree),
        sceneKey("scene-night", 19, "2", allThree),
        sceneKey("scene-design", 20, "3", allThree, false),
        // The command key alone is no key to grab.
        sceneKey("scene-modifier", 55, "⌘", {HotKeyModifier::shift}),
    });

    // Six bindings go in, but the disabled "scene-design" is not counted. The five left split into
    // two registered and three failed.
    EXPECT_EQ(summary.requestedCount, 5);
    EXPECT_EQ(summary.registeredCount, 2);
    EXPECT_TRUE(summary.isEnabled);
    // Failures keep the order of the bindings. Their key names are built from the combination, not
    // copied from the label: "l" is shown as L and "⌘" as Super. A key taken earlier in the same
    // list and one held by another client give the same status.
    EXPECT_THAT(
        summary.failures,
        ElementsAre(GlobalHotKeyRegistrationFailure{"scene-shadow", "Super+Shift+L",
                                                    PlatformGlobalHotKeyRegistrar::hotKeyAlreadyRegisteredStatus},
                    GlobalHotKeyRegistrationFailure{"scene-work", "Super+Ctrl+Alt+1",
                                                    PlatformGlobalHotKeyRegistrar::hotKeyAlreadyRegisteredStatus},
                    GlobalHotKeyRegistrationFailure{"scene-modifier", "Shift+Super",
                                                    PlatformGlobalHotKeyRegistrar::invalidHotKeyStatus}));
    EXPECT_EQ(summary.failures[1].message(), "Super+Ctrl+Alt+1 등록 실패(-9878)");
    EXPECT_EQ(registrar->registeredBindingIDs(), (std::set<std::string>{"emergency-recovery", "scene-night"}));

    // Super+Shift+L reaches the emergency binding, Super+Ctrl+Alt+2 the night binding, each
    // through the main queue.
    ASSERT_TRUE(other->type(XK_l, superShiftMask));
    ASSERT_TRUE(other->type(XK_2, allThreeMask));
    ASSERT_TRUE(waitForActivations(2)) << ::testing::PrintToString(activations);
    EXPECT_THAT(activations, ElementsAre("emergency-recovery", "scene-night"));
    // The handler ran where the queue was run, not on a thread that listens for keys.
    EXPECT_THAT(onMainThread, ElementsAre(true, true));
}

TEST_F(X11GlobalHotKeyRegistrarXvfbTest, TheEmergencyKeysAreSuperShiftLAndCtrlShiftLStaysWithOtherPrograms) {
    ASSERT_EQ(registrar->reconcile({emergencyKey()}).registeredCount, 1);

    // An editor's Ctrl+Shift+L (and Ctrl+L, Shift+L) still reach it; Super+Shift+L is Ulvo's.
    for (const auto modifiers : {xmask::control | xmask::shift, xmask::control, xmask::shift}) {
        // A grab on L that ignored its modifiers would swallow these presses before the other
        // client saw them.
        EXPECT_TRUE(other->receivesPressOf(XK_l, modifiers)) << "modifiers " << modifiers;
    }
    EXPECT_EQ(other->grabKey(XK_l, superShiftMask), xBadAccessCode);
    ASSERT_TRUE(other->type(XK_l, superShiftMask));
    ASSERT_TRUE(waitForActivations(1));
    // The queue has not run since the three presses above, so an activation caused by one of them
    // would show up here as an extra entry.
    EXPECT_THAT(activations, ElementsAre("emergency-recovery"));
}

// X compares a grab's modifiers with the full keyboard state, and Num Lock and Caps Lock are bits
// in that state. A grab on Super+Shift+L alone would therefore miss the key while a lock is on.
TEST_F(X11GlobalHotKeyRegistrarXvfbTest, AHotKeyFiresWhateverTheLockKeysShow) {
    ASSERT_EQ(registrar->reconcile({emergencyKey(), sceneKey("scene-work", 18, "1", allThree)}).registeredCount, 2);

    // With Num Lock and Caps Lock on, then with both off again.
    ASSERT_TRUE(other->type(XK_Num_Lock));
    ASSERT_TRUE(other->type(XK_Caps_Lock));
    ASSERT_TRUE(other->type(XK_l, superShiftMask));
    // Lock keys toggle, so this second press of each switches it off and the last hot key is typed
    // with both bits clear.
    ASSERT_TRUE(other->type(XK_Caps_Lock));
    ASSERT_TRUE(other->type(XK_Num_Lock));
    ASSERT_TRUE(other->type(XK_1, allThreeMask));

    ASSERT_TRUE(waitForActivations(2));
    EXPECT_THAT(activations, ElementsAre("emergency-recovery", "scene-work"));
}

TEST_F(X11GlobalHotKeyRegistrarXvfbTest, EachReconcileReplacesTheKeysAndUnregisteringReleasesThem) {
    ASSERT_EQ(registrar->reconcile({sceneKey("scene-design", 20, "3", allThree)}).registeredCount, 1);
    EXPECT_EQ(other->grabKey(XK_3, allThreeMask), xBadAccessCode);

    // No unregisterAll() in between: reconcile itself has to drop the key that is missing from the
    // new list.
    const auto summary = registrar->reconcile({sceneKey("scene-meeting", 21, "4", allThree)});
    EXPECT_EQ(summary.registeredCount, 1);
    EXPECT_THAT(summary.failures, IsEmpty());
    EXPECT_EQ(registrar->registeredBindingIDs(), (std::set<std::string>{"scene-meeting"}));
    // Super+Ctrl+Alt+3 is free again, whatever the lock keys; Super+Ctrl+Alt+4 is held.
    EXPECT_EQ(other->grabKey(XK_3, allThreeMask | xmask::capsLock), 0);
    EXPECT_EQ(other->grabKey(XK_4, allThreeMask), xBadAccessCode);

    registrar->unregisterAll();
    EXPECT_THAT(registrar->registeredBindingIDs(), IsEmpty());
    EXPECT_EQ(other->grabKey(XK_4, allThreeMask), 0);

    // A list of disabled bindings registers nothing and fails nothing.
    const auto nothing = registrar->reconcile({sceneKey("scene-movie", 23, "5", allThree, false)});
    // Nothing requested, nothing registered, no failures, and still `isEnabled`: an empty outcome
    // does not count as switched off.
    EXPECT_EQ(nothing, (GlobalHotKeyRegistrationSummary{0, 0, {}, true}));
}

TEST_F(X11GlobalHotKeyRegistrarXvfbTest, AServerThatStopsAnsweringCostsOneBoundedWaitAndIsUsedAgainOnceItAnswers) {
    platform::X11ConnectionLimits limits;
    limits.connect = std::chrono::milliseconds(200);
    limits.roundTrips = std::chrono::milliseconds(200);
    // A second registrar, made for its short limits. The fixture's own has registered nothing, so
    // the two do not compete for keys.
    PlatformGlobalHotKeyRegistrar bounded(
        std::make_shared<platform::X11GlobalHotKeyPlatform>(server->display(), limits), queue);
    bounded.setActivationHandler([this](const std::string& bindingID) { activations.push_back(bindingID); });
    // The emergency key and eight digit keys.
    std::vector<GlobalHotKeyBinding> bindings{emergencyKey()};
    // The codes do not follow the digits (5 is 23 but 6 is 22), so they are written out as pairs.
    const std::pair<std::uint32_t, const char*> digitKeys[] = {{18, "1"}, {19, "2"}, {20, "3"}, {21, "4"},
                                                               {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}};
    for (const auto& [keyCode, digit] : digitKeys)
        bindings.push_back(sceneKey(std::string("scene-") + digit, keyCode, digit, allThree));
    ASSERT_EQ(bounded.reconcile(bindings).registeredCount, 9);

    server->pause();
    const auto start = std::chrono::steady_clock::now();
    const auto summary = bounded.reconcile(bindings);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Resumed before the first assertion, since a fatal one would leave the test with the server
    // still paused. The time is taken before this, so resuming is not part of it.
    server->resume();
    EXPECT_EQ(summary.requestedCount, 9);
    // The bindings are the ones that were registered a moment ago, yet none is reported as still
    // held.
    EXPECT_EQ(summary.registeredCount, 0);
    ASSERT_EQ(summary.failures.size(), 9u);
    for (const auto& failure : summary.failures)
        EXPECT_EQ(failure.statusCode, PlatformGlobalHotKeyRegistrar::unavailableStatus) << failure.bindingID;
    // A few bounded waits (releasing the old keys, one attempt to connect again, perhaps the key
    // thread's), not one per binding, which would be nine at the least.
    EXPECT_LT(waited, std::chrono::milliseconds(1800));

    // The next reconcile connects again, and the keys work.
    EXPECT_EQ(bounded.reconcile(bindings).registeredCount, 9);
    ASSERT_TRUE(other->type(XK_2, allThreeMask));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_THAT(activations, ElementsAre("scene-2"));
}

TEST(X11GlobalHotKeyRegistrarWithoutServer, EveryEnabledBindingFailsAndTheNextReconcileTriesAgain) {
    const ulvo::test::TempDir folder;
    const auto queue = std::make_shared<ManualMainQueue>();
    // The display name is a path in a fresh temporary folder where no server listens, so
    // connecting fails without touching a display in use.
    PlatformGlobalHotKeyRegistrar registrar(
        std::make_shared<platform::X11GlobalHotKeyPlatform>((folder / "no-server").string()), queue);
    const std::vector<GlobalHotKeyBinding> bindings{emergencyKey(), sceneKey("scene-work", 18, "1", allThree),
                                                    sceneKey("scene-night", 19, "2", allThree, false)};
    const GlobalHotKeyRegistrationSummary expected{
        2,
        0,
        {{"emergency-recovery", "Super+Shift+L", PlatformGlobalHotKeyRegistrar::unavailableStatus},
         {"scene-work", "Super+Ctrl+Alt+1", PlatformGlobalHotKeyRegistrar::unavailableStatus}},
        true};
    EXPECT_EQ(registrar.reconcile(bindings), expected);
    // The same call gives the same result, so a failed attempt leaves neither registered bindings
    // nor duplicates behind.
    EXPECT_EQ(registrar.reconcile(bindings), expected);
    EXPECT_THAT(registrar.registeredBindingIDs(), IsEmpty());
}

} // namespace
} // namespace ulvo
