// The hot-key registrar over the desktop's shortcut portal (a stand-in on a private session bus):
// the bindings it registers, a desktop activation running the binding's action, and unbinding.

#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Support/PrivateSessionBus.h"
#include "Support/StandInShortcutPortal.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

using ::testing::ElementsAre;

// These appear as CTRL-ALT-LOGO in the shortcut ids sent to the portal, and as Super+Ctrl+Alt in
// the label of a failure.
const std::vector<HotKeyModifier> portalAllThree{HotKeyModifier::control, HotKeyModifier::option,
                                                 HotKeyModifier::command};

// The scene command is the same for all these keys, so tests tell the bindings apart by id. In
// this file key code 18 belongs to the label "1" and 19 to "2".
GlobalHotKeyBinding portalSceneKey(std::string id, std::uint32_t keyCode, std::string label, bool enabled = true) {
    return {std::move(id), GlobalHotKeyCommand::scene("work"), enabled,
            HotKeyCombination{keyCode, std::move(label), portalAllThree}};
}

GlobalHotKeyBinding portalEmergencyKey() {
    return {"emergency-recovery", GlobalHotKeyCommand::emergencyRecovery(), true,
            HotKeyCombination::defaultEmergencyRecovery()};
}

// Reads the most recent BindShortcuts call, because each bind carries the full list of keys to
// hold. It reflects what was last requested, so it does not become empty when the session closes.
std::vector<std::string> portalBoundIDs(const ulvo::test::StandInShortcutPortal& portal) {
    std::vector<std::string> ids;
    const auto binds = portal.calls("BindShortcuts");
    if (binds.empty()) return ids;
    for (const auto& shortcut : binds.back()["shortcuts"]) ids.push_back(shortcut["id"].get<std::string>());
    return ids;
}

class PortalGlobalHotKeyRegistrarTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    // Needs the folder above it, and the portal below needs this bus, so the declaration order has
    // to stay.
    ulvo::test::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<ulvo::test::StandInShortcutPortal> portal;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    // Taken while the fixture is constructed on the test's own thread, which plays the part of the
    // main thread.
    const std::thread::id testThread = std::this_thread::get_id();
    std::unique_ptr<PlatformGlobalHotKeyRegistrar> registrar;
    std::vector<std::string> activations;
    std::vector<bool> onMainThread;

    // The portal must be on the bus before the registrar is asked to bind. The handler is set
    // before a test makes its first binding, so no activation can arrive without one.
    void start(ulvo::test::StandInShortcutPortal::Options options = {}) {
        ASSERT_FALSE(bus.failure()) << *bus.failure();
        portal = std::make_unique<ulvo::test::StandInShortcutPortal>(bus, folder / "portal", options);
        ASSERT_FALSE(portal->failure()) << *portal->failure();
        platform::PortalGlobalShortcuts::Options portalOptions;
        portalOptions.busAddress = bus.address();
        registrar = std::make_unique<PlatformGlobalHotKeyRegistrar>(
            std::make_shared<platform::PortalGlobalHotKeyPlatform>(
                std::make_shared<platform::PortalGlobalShortcuts>(portalOptions)),
            queue);
        registrar->setActivationHandler([this](const std::string& bindingID) {
            activations.push_back(bindingID);
            // Stored beside the id, so a test can tell that the handler ran on the main thread and
            // not on one that listens to the bus.
            onMainThread.push_back(std::this_thread::get_id() == testThread);
        });
    }

    // Releases the registrar while the rest of the fixture is alive. The activation lists are
    // declared after it and would otherwise be destroyed first, although its handler writes to
    // them.
    void TearDown() override { registrar.reset(); }

    // Pumps the queue on the calling thread until enough activations have arrived, or gives up at
    // the time limit and returns false. The count is a total since the start of the test, not the
    // number of new ones.
    bool waitForActivations(std::size_t count) {
        return queue->runUntil([&] { return activations.size() >= count; }, ulvo::test::safety);
    }
};

TEST_F(PortalGlobalHotKeyRegistrarTest, AnActivationRunsTheBindingAndSwitchingKeysOffUnbindsThem) {
    start();
    const auto summary = registrar->reconcile(
        {portalEmergencyKey(), portalSceneKey("scene-work", 18, "1"), portalSceneKey("scene-night", 19, "2", false)});
    // Three bindings go in, but the night key is disabled, so it counts neither as requested nor
    // as failed.
    EXPECT_EQ(summary.requestedCount, 2);
    EXPECT_EQ(summary.registeredCount, 2);
    EXPECT_TRUE(summary.failures.empty());
    EXPECT_THAT(portalBoundIDs(*portal), ElementsAre("key-SHIFT-LOGO-l", "key-CTRL-ALT-LOGO-1"));

    // The desktop says the work key was pressed: its binding runs, on the main thread.
    ASSERT_TRUE(portal->activate("key-CTRL-ALT-LOGO-1"));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_THAT(activations, ElementsAre("scene-work"));
    EXPECT_THAT(onMainThread, ElementsAre(true));

    // The work key switched off: the desktop holds the emergency key alone.
    EXPECT_EQ(
        registrar->reconcile({portalEmergencyKey(), portalSceneKey("scene-work", 18, "1", false)}).registeredCount, 1);
    EXPECT_THAT(portalBoundIDs(*portal), ElementsAre("key-SHIFT-LOGO-l"));
    // The portal refuses to activate a key that is no longer bound, which confirms the unbinding
    // from the desktop's side.
    EXPECT_FALSE(portal->activate("key-CTRL-ALT-LOGO-1"));
    ASSERT_TRUE(portal->activate("key-SHIFT-LOGO-l"));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_THAT(activations, ElementsAre("scene-work", "emergency-recovery"));

    // Every key off: the session is closed and nothing is bound.
    const auto closesBefore = portal->calls("Close").size();
    registrar->unregisterAll();
    EXPECT_GT(portal->calls("Close").size(), closesBefore);
    EXPECT_FALSE(portal->activate("key-SHIFT-LOGO-l"));
    EXPECT_TRUE(registrar->registeredBindingIDs().empty());
}

TEST_F(PortalGlobalHotKeyRegistrarTest, KeysTheDesktopDeclinesOrCannotBindFailInTheSummary) {
    ulvo::test::StandInShortcutPortal::Options options;
    // Names the key by its portal id, whereas the failure below names it by its binding id.
    options.declinedIDs = {"key-CTRL-ALT-LOGO-1"};
    start(options);
    const auto summary = registrar->reconcile({portalEmergencyKey(), portalSceneKey("scene-work", 18, "1")});
    EXPECT_EQ(summary.registeredCount, 1);
    EXPECT_THAT(summary.failures,
                ElementsAre(GlobalHotKeyRegistrationFailure{
                    "scene-work", "Super+Ctrl+Alt+1", PlatformGlobalHotKeyRegistrar::hotKeyAlreadyRegisteredStatus}));
    // One declined key does not undo the others: the emergency key stays registered.
    EXPECT_EQ(registrar->registeredBindingIDs(), (std::set<std::string>{"emergency-recovery"}));

    // The portal gone from the bus: nothing can be bound, and every binding says so.
    portal.reset();
    const auto gone = registrar->reconcile({portalEmergencyKey(), portalSceneKey("scene-work", 18, "1")});
    EXPECT_EQ(gone.registeredCount, 0);
    // Has to stop the test if the count is wrong, because the next lines index both entries. The
    // emergency key is among them although it was bound a moment ago.
    ASSERT_EQ(gone.failures.size(), 2u);
    EXPECT_EQ(gone.failures[0].statusCode, PlatformGlobalHotKeyRegistrar::unavailableStatus);
    EXPECT_EQ(gone.failures[1].statusCode, PlatformGlobalHotKeyRegistrar::unavailableStatus);
}

} // namespace
} // namespace ulvo
