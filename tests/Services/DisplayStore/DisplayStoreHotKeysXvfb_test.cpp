#include <memory>
#include <string>

#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/EmergencyRecovery.h"
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"
#include "Support/ThreadSafetyLimit.h"
#include "Support/XvfbKeyboardServer.h"

#include <X11/keysym.h>

namespace ulvo::test {
namespace {

constexpr std::uint32_t storeXvfbSuperShift = platform::x11ModifierMask::mod4 | platform::x11ModifierMask::shift;
constexpr std::uint32_t storeXvfbCtrlShift = platform::x11ModifierMask::control | platform::x11ModifierMask::shift;
constexpr int storeXvfbBadAccess = 10;

// The store with the production hot-key registrar over key grabs on an X server of its own, and
// another client on that server standing for the other programs of the desktop.
class DisplayStoreHotKeysXvfbTest : public DisplayStoreFixture {
protected:
    static void SetUpTestSuite() { server = ulvo::test::XvfbKeyboardServer::start(&problem).release(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server) GTEST_SKIP() << problem;
        other = std::make_unique<ulvo::test::OtherX11KeyboardClient>(server->display());
        ASSERT_TRUE(other->connected());
        std::string why;
        ASSERT_TRUE(other->canType(&why)) << why;
    }

    void TearDown() override {
        store.reset();
        if (other) other->releaseGrabs();
    }

    // A store with the default settings (the emergency keys on, the other families off).
    void startStore() {
        auto storeDependencies = dependencies();
        storeDependencies.globalHotKeyRegistrar = std::make_shared<PlatformGlobalHotKeyRegistrar>(
            std::make_shared<platform::X11GlobalHotKeyPlatform>(server->display()), queue);
        store = DisplayStore::make(storeDependencies);
        queue->runUntilIdle();
    }

    GlobalHotKeyRegistrationSummary emergencySummary() const {
        return store->state().emergencyRecoveryHotKeyRegistrationSummary.value();
    }

    static inline ulvo::test::XvfbKeyboardServer* server = nullptr;
    static inline std::string problem;
    std::unique_ptr<ulvo::test::OtherX11KeyboardClient> other;
    std::shared_ptr<DisplayStore> store;
};

TEST_F(DisplayStoreHotKeysXvfbTest, KeysAnotherProgramHoldsAreReportedTakenAndTakenOnTheNextActivation) {
    // Another program holds Super+Shift+L when Ulvo starts.
    ASSERT_EQ(other->grabKey(XK_l, storeXvfbSuperShift), 0);
    startStore();
    ASSERT_EQ(emergencySummary(),
              (GlobalHotKeyRegistrationSummary{1,
                                               0,
                                               {{"emergency-recovery", "Super+Shift+L",
                                                 PlatformGlobalHotKeyRegistrar::hotKeyAlreadyRegisteredStatus}},
                                               true}));
    EXPECT_EQ(emergencySummary().failures[0].message(), "Super+Shift+L 등록 실패(-9878)");

    // Still held: activation tries and reports it taken again.
    applicationActivationHandler();
    queue->runUntilIdle();
    EXPECT_EQ(emergencySummary().registeredCount, 0);

    // The other program lets go; coming back to Ulvo takes the keys.
    other->releaseGrabs();
    applicationActivationHandler();
    queue->runUntilIdle();
    EXPECT_EQ(emergencySummary(), (GlobalHotKeyRegistrationSummary{1, 1, {}, true}));
    EXPECT_EQ(other->grabKey(XK_l, storeXvfbSuperShift), storeXvfbBadAccess);
    // Ctrl+Shift+L was never Ulvo's.
    EXPECT_TRUE(other->receivesPressOf(XK_l, storeXvfbCtrlShift));

    // Super+Shift+L now reaches the emergency recovery: the status line says what the recovery
    // says (with no display, that there is none).
    store->emergencyRecovery().recoverDisplaysToSafeState();
    const auto recoveryStatus = store->state().statusMessage.value();
    store->assignStatusMessage("-");
    ASSERT_TRUE(other->type(XK_l, storeXvfbSuperShift));
    EXPECT_TRUE(
        queue->runUntil([&] { return store->state().statusMessage.value() == recoveryStatus; }, ulvo::test::safety))
        << store->state().statusMessage.value();
}

} // namespace
} // namespace ulvo::test
