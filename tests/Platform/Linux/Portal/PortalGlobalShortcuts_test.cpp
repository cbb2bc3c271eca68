// Global keys through the desktop's shortcut portal, against a stand-in portal on a private session
// bus: what Ulvo asks for, what it keeps of the answer, presses, and unbinding.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Support/PrivateSessionBus.h"
#include "Support/StandInShortcutPortal.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::platform {
namespace {

namespace mod = keyChordModifier;

// A KeyChord is a key code and a modifier mask. The expectations below show how 37 with command
// and shift reads on the portal's side: trigger "SHIFT+LOGO+l", id "key-SHIFT-LOGO-l", so command
// is the logo key.
const KeyChord emergencyChord{37, mod::command | mod::shift};
// Codes 30 and 33 are bound as bracketright and bracketleft. The two chords share their modifiers,
// so only the key tells them apart in an id.
const KeyChord brighterChord{30, mod::control | mod::option | mod::command};
const KeyChord darkerChord{33, mod::control | mod::option | mod::command};

// What a handler on the portal's bus thread heard, waited for with a deadline.
template <typename Value>
class PortalHeard {
public:
    // The lock is let go before the notification, so a woken waiter does not run straight into a
    // held mutex. Value and thread are pushed under one lock, which keeps entry n of both lists
    // about the same call.
    void add(Value value) {
        {
            std::lock_guard lock(mutex_);
            values_.push_back(std::move(value));
            threads_.push_back(std::this_thread::get_id());
        }
        changed_.notify_all();
    }
    // The count is looked at before any sleep, so values that came before the call are enough.
    // False means the time ran out. More values than asked for also pass, which is why the tests
    // compare the whole list afterwards.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, ulvo::test::safety, [&] { return values_.size() >= count; });
    }
    // A copy is handed out, so the caller can compare it without the lock while the bus thread may
    // still be adding.
    std::vector<Value> values() {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Value> values_;
    std::vector<std::thread::id> threads_;
};

// The tests compare whole JSON objects, so a field more or less in what was sent is a failure as
// well as a wrong value.
nlohmann::json portalAskedFor(const std::string& id, const std::string& description, const std::string& trigger) {
    return {{"id", id}, {"description", description}, {"preferred_trigger", trigger}};
}

class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<ulvo::test::StandInShortcutPortal> portalService;

    // A fatal failure in SetUp keeps the test body from running. The text after << is evaluated
    // only when the assertion fails, when there is a failure to dereference.
    void SetUp() override { ASSERT_FALSE(bus.failure()) << *bus.failure(); }

    void startPortal(ulvo::test::StandInShortcutPortal::Options options = {}) {
        portalService = std::make_unique<ulvo::test::StandInShortcutPortal>(bus, folder / "portal", options);
        ASSERT_FALSE(portalService->failure()) << *portalService->failure();
    }

    // The client is pointed at the private bus by address and not left to find one itself. It is
    // shared because the hot key and media key platforms can be built on the same one.
    std::shared_ptr<PortalGlobalShortcuts> portal() {
        PortalGlobalShortcuts::Options options;
        options.busAddress = bus.address();
        return std::make_shared<PortalGlobalShortcuts>(options);
    }
};

// Two different chords are grabbed, so two bindings are expected: the first with one chord, the
// second with both in a new session. The repeated grab of the emergency chord adds none.
TEST_F(PortalGlobalShortcutsTest, GrabsBindTheChordsAsPreferredTriggersAndAPressReachesTheHandler) {
    startPortal();
    const auto shortcuts = portal();
    PortalGlobalHotKeyPlatform keys(shortcuts);
    PortalHeard<KeyChord> pressed;
    keys.setPressHandler([&](const KeyChord& chord) { pressed.add(chord); });
    ASSERT_TRUE(keys.connect());
    EXPECT_TRUE(shortcuts->desktopBindsKeys());
    EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);
    EXPECT_EQ(keys.grab(darkerChord), KeyChordGrabOutcome::grabbed);
    // A chord held already is not asked for again.
    EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);

    // Each binding holds every chord so far, in a session of its own.
    const auto binds = portalService->calls("BindShortcuts");
    // Fatal, because the lines below index the list.
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1]["shortcuts"],
              nlohmann::json::array({portalAskedFor("key-SHIFT-LOGO-l", "Ulvo: Shift+Super+L", "SHIFT+LOGO+l"),
                                     portalAskedFor("key-CTRL-ALT-LOGO-bracketleft", "Ulvo: Ctrl+Alt+Super+bracketleft",
                                                    "CTRL+ALT+LOGO+bracketleft")}));
    EXPECT_NE(binds[0]["session"], binds[1]["session"]);
    const auto closes = portalService->calls("Close");
    // Only the session that the second binding replaced is closed; the newer one stays open and is
    // the one that delivers the press further down.
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["session"], binds[0]["session"]);

    // What the desktop granted, in its own words, in the order asked for.
    const auto granted = shortcuts->granted();
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0].chord, emergencyChord);
    EXPECT_EQ(granted[0].triggerDescription, "Meta+Shift+L");
    EXPECT_EQ(granted[0].description, "Ulvo: Shift+Super+L");
    EXPECT_EQ(granted[1].chord, darkerChord);

    // The portal reports a press by id alone, so the handler getting darkerChord shows that the id
    // was turned back into the chord it was bound for.
    ASSERT_TRUE(portalService->activate("key-CTRL-ALT-LOGO-bracketleft"));
    ASSERT_TRUE(pressed.waitFor(1));
    EXPECT_EQ(pressed.values(), std::vector<KeyChord>{darkerChord});
    // The handler does not run on the thread that grabs. Whatever it touches needs a lock, as
    // PortalHeard has.
    EXPECT_NE(pressed.threads()[0], std::this_thread::get_id());
    // The handler refers to pressed, which is declared after keys and so destroyed before it.
    // Taking the handler away first leaves no call that could reach a dead object.
    keys.setPressHandler(nullptr);
}

TEST_F(PortalGlobalShortcutsTest, ReleasingUnbindsEveryChordAndPressesOfTheOldSessionAreDropped) {
    startPortal();
    const auto shortcuts = portal();
    PortalGlobalHotKeyPlatform keys(shortcuts);
    PortalHeard<KeyChord> pressed;
    keys.setPressHandler([&](const KeyChord& chord) { pressed.add(chord); });
    ASSERT_TRUE(keys.connect());
    ASSERT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);
    // Kept before the release, to be matched with the session named in the last Close.
    const auto session = portalService->calls("BindShortcuts").back()["session"];

    keys.releaseAll();
    const auto closes = portalService->calls("Close");
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes.back()["session"], session);
    EXPECT_TRUE(shortcuts->granted().empty());
    // No session of the portal holds the key any more.
    EXPECT_FALSE(portalService->activate("key-SHIFT-LOGO-l"));

    // Bound again, then a press: only that one arrives.
    ASSERT_EQ(keys.grab(brighterChord), KeyChordGrabOutcome::grabbed);
    ASSERT_TRUE(portalService->activate("key-CTRL-ALT-LOGO-bracketright"));
    ASSERT_TRUE(pressed.waitFor(1));
    // The full list is compared, so a press of the released emergency chord that still got through
    // would show as an extra or a different value.
    EXPECT_EQ(pressed.values(), std::vector<KeyChord>{brighterChord});
    keys.setPressHandler(nullptr);
}

TEST_F(PortalGlobalShortcutsTest, AChordTheDesktopLeavesOutIsHeldElsewhereAndTheOthersStayBound) {
    ulvo::test::StandInShortcutPortal::Options options;
    options.declinedIDs = {"key-CTRL-ALT-LOGO-bracketleft"};
    startPortal(options);
    const auto shortcuts = portal();
    PortalGlobalHotKeyPlatform keys(shortcuts);
    PortalHeard<KeyChord> pressed;
    keys.setPressHandler([&](const KeyChord& chord) { pressed.add(chord); });
    ASSERT_TRUE(keys.connect());
    EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);
    EXPECT_EQ(keys.grab(darkerChord), KeyChordGrabOutcome::heldElsewhere);
    // This binding asks for the emergency and the brighter chord. Were the refused one still
    // remembered, three shortcuts would be sent and not two.
    EXPECT_EQ(keys.grab(brighterChord), KeyChordGrabOutcome::grabbed);
    // The chord left out is not asked for again with the next one.
    EXPECT_EQ(portalService->calls("BindShortcuts").back()["shortcuts"].size(), 2u);
    ASSERT_EQ(shortcuts->granted().size(), 2u);
    ASSERT_TRUE(portalService->activate("key-SHIFT-LOGO-l"));
    ASSERT_TRUE(pressed.waitFor(1));
    EXPECT_EQ(pressed.values(), std::vector<KeyChord>{emergencyChord});
    keys.setPressHandler(nullptr);
}

TEST_F(PortalGlobalShortcutsTest, ASessionThatBoundNothingIsClosedOnRelease) {
    // As Plasma 5.27's portal answers a program it knows no application id of: done, with no key.
    ulvo::test::StandInShortcutPortal::Options options;
    options.declinedIDs = {"key-SHIFT-LOGO-l"};
    startPortal(options);
    PortalGlobalHotKeyPlatform keys(portal());
    ASSERT_TRUE(keys.connect());
    ASSERT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::heldElsewhere);
    const auto session = portalService->calls("BindShortcuts").back()["session"];
    // An answer without any key does not close the session by itself. That makes the single Close
    // after releaseAll the one that release sent.
    EXPECT_TRUE(portalService->calls("Close").empty());
    keys.releaseAll();
    const auto closes = portalService->calls("Close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["session"], session);
}

TEST_F(PortalGlobalShortcutsTest, ABindingTheUserCancelsIsHeldElsewhereAndItsSessionIsClosed) {
    ulvo::test::StandInShortcutPortal::Options options;
    // Response code 1 is how a portal request reports that the user cancelled it, unlike a
    // successful answer that merely lists no shortcuts.
    options.bindResponse = 1;
    startPortal(options);
    const auto shortcuts = portal();
    PortalGlobalHotKeyPlatform keys(shortcuts);
    ASSERT_TRUE(keys.connect());
    EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::heldElsewhere);
    EXPECT_TRUE(shortcuts->granted().empty());
    // The session the refused binding was asked in is closed.
    const auto binds = portalService->calls("BindShortcuts");
    ASSERT_FALSE(binds.empty());
    const auto closes = portalService->calls("Close");
    ASSERT_FALSE(closes.empty());
    // No releaseAll was called here: a refused binding cleans up its own session, where an
    // accepted but empty one, as in the test above, waits for the release.
    EXPECT_EQ(closes.back()["session"], binds.back()["session"]);
}

TEST_F(PortalGlobalShortcutsTest, WithoutTheInterfaceOrWithoutAPortalNothingCanBeGrabbed) {
    {
        ulvo::test::StandInShortcutPortal::Options options;
        options.offered = false;
        startPortal(options);
        const auto shortcuts = portal();
        PortalGlobalHotKeyPlatform keys(shortcuts);
        // Asked directly first, since this call gives the outcome and its message while the
        // platform's connect gives only yes or no.
        const auto answer = shortcuts->connect();
        EXPECT_EQ(answer.outcome, PortalShortcutsOutcome::notOffered);
        EXPECT_NE(answer.problem.find("does not offer global shortcuts"), std::string::npos) << answer.problem;
        EXPECT_FALSE(keys.connect());
        EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::unavailable);
        EXPECT_FALSE(shortcuts->desktopBindsKeys());
        EXPECT_TRUE(portalService->calls().empty());
        portalService.reset();
    }
    // Nobody owns the portal's name on this bus.
    const auto shortcuts = portal();
    EXPECT_EQ(shortcuts->connect().outcome, PortalShortcutsOutcome::notOffered);
    PortalGlobalHotKeyPlatform keys(shortcuts);
    // With no portal a chord that has a name is unavailable, yet the nameless key below is
    // notOnKeyboard: the chord is judged before the portal matters.
    EXPECT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::unavailable);
    // A key without a name in the shortcuts form is never sent.
    EXPECT_EQ(keys.grab({10, mod::command}), KeyChordGrabOutcome::notOnKeyboard);
}

TEST_F(PortalGlobalShortcutsTest, TheTriggerTheUserGaveIsShownAndFollowedWhenListedAgain) {
    ulvo::test::StandInShortcutPortal::Options options;
    options.triggers = {{"key-SHIFT-LOGO-l", "Meta+F9"}};
    startPortal(options);
    const auto shortcuts = portal();
    PortalHeard<int> changes;
    shortcuts->setChangeHandler([&] { changes.add(1); });
    PortalGlobalHotKeyPlatform keys(shortcuts);
    ASSERT_TRUE(keys.connect());
    ASSERT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);
    ASSERT_EQ(shortcuts->granted().size(), 1u);
    EXPECT_EQ(shortcuts->granted()[0].triggerDescription, "Meta+F9");
    // The baseline for the comparison after the second listing. It is read without waiting, so the
    // notices must have come by the time grab has returned.
    const auto changesSoFar = changes.values().size();
    EXPECT_GE(changesSoFar, 2u);

    ASSERT_TRUE(portalService->setTrigger("key-SHIFT-LOGO-l", "Ctrl+F2"));
    // Listing again reads the trigger changed in the portal and updates granted() along with the
    // answer.
    const auto listed = shortcuts->listShortcuts();
    ASSERT_TRUE(listed.done()) << listed.problem;
    ASSERT_EQ(shortcuts->granted().size(), 1u);
    EXPECT_EQ(shortcuts->granted()[0].triggerDescription, "Ctrl+F2");
    // The chord remains the one asked for, whatever key the user gave it. It identifies the
    // shortcut; the trigger is text to show.
    EXPECT_EQ(shortcuts->granted()[0].chord, emergencyChord);
    EXPECT_GT(changes.values().size(), changesSoFar);
    shortcuts->setChangeHandler(nullptr);
}

TEST_F(PortalGlobalShortcutsTest, MediaKeysShareTheSessionWithTheHotKeys) {
    startPortal();
    const auto shortcuts = portal();
    PortalGlobalHotKeyPlatform keys(shortcuts);
    PortalMediaKeyPlatform media(shortcuts);
    PortalHeard<MediaKey> pressed;
    media.setPressHandler([&](MediaKey key) {
        pressed.add(key);
        return true;
    });
    ASSERT_TRUE(keys.connect());
    ASSERT_EQ(keys.grab(emergencyChord), KeyChordGrabOutcome::grabbed);
    EXPECT_TRUE(media.requiresAsynchronousReconciliation());
    // Brightness stands for two shortcuts, up and down. With the hot key already held the next
    // binding carries 1 + 2 = 3, the hot key first.
    EXPECT_EQ(media.reconcileGroups({.brightness = true, .sound = false}), MediaKeyTapStatus::running);

    auto last = portalService->calls("BindShortcuts").back()["shortcuts"];
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0]["id"], "key-SHIFT-LOGO-l");
    EXPECT_EQ(last[1]["id"], "media-brightness-up");
    EXPECT_EQ(last[1]["preferred_trigger"], "XF86MonBrightnessUp");
    EXPECT_EQ(last[2]["preferred_trigger"], "XF86MonBrightnessDown");

    ASSERT_TRUE(portalService->activate("media-brightness-down"));
    ASSERT_TRUE(pressed.waitFor(1));
    EXPECT_EQ(pressed.values(), std::vector<MediaKey>{MediaKey::brightnessDown});

    // Switched off, the media keys go and the hot key stays.
    EXPECT_EQ(media.reconcileGroups({}), MediaKeyTapStatus::off);
    last = portalService->calls("BindShortcuts").back()["shortcuts"];
    // Dropping the media keys binds again with what is left, 3 - 2 = 1, so the hot key survives in
    // the new binding.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]["id"], "key-SHIFT-LOGO-l");
    EXPECT_FALSE(portalService->activate("media-brightness-down"));
    media.setPressHandler(nullptr);
}

TEST_F(PortalGlobalShortcutsTest, MediaKeysTheDesktopKeepsAreNotPermittedAndNothingIsHeld) {
    ulvo::test::StandInShortcutPortal::Options options;
    options.declinedIDs = {"media-brightness-up"};
    startPortal(options);
    const auto shortcuts = portal();
    PortalMediaKeyPlatform media(shortcuts);
    // Only the up key is declined, but the group is held whole or not at all. No connect comes
    // before this call, so reconcile has to reach the portal itself.
    EXPECT_EQ(media.reconcile(true), MediaKeyTapStatus::keptByDesktop);
    EXPECT_TRUE(shortcuts->granted().empty());
    // The down key was not declined, so it would still be active here had the partly granted
    // binding been kept.
    EXPECT_FALSE(portalService->activate("media-brightness-down"));
}

} // namespace
} // namespace ulvo::platform
