// The application as the interface process builds it, on a simulated world and a session bus of
// the test's own: creating it makes the shortcuts reachable from other programs, and ending it
// takes them away again.

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "App/Interface/Application.h"
#include "Platform/PlatformServices.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Support/Fakes/FakeHTTPTransport.h"
#include "Support/TempDir.h"
#include "Views/Automation/PrivateSessionBus.h"
#include "Views/Bridge/QtMainQueue.h"

namespace ulvo::test {
namespace {

// Sets environment variables for the life of the object and puts the old values back.
class ScopedApplicationBusEnvironment {
public:
    void set(const std::string& name, const std::string& value) {
        const char* previous = std::getenv(name.c_str());
        saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedApplicationBusEnvironment() {
        for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
            if (entry->second) {
                ::setenv(entry->first.c_str(), entry->second->c_str(), 1);
            } else {
                ::unsetenv(entry->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ApplicationSafeAutomationTest, TheApplicationOffersTheShortcutsOnTheSessionBusWhileItLives) {
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    PrivateSessionBusDaemon bus;
    if (bus.failure()) GTEST_SKIP() << "no private session bus: " << *bus.failure();
    ulvo::test::TempDir folder;
    ScopedApplicationBusEnvironment environment;
    environment.set("ULVO_PLATFORM", "simulated");
    environment.set("ULVO_SIMULATION", (folder / "world.json").string());
    environment.set("ULVO_DEFAULTS_DIR", (folder / "defaults").string());
    environment.set("ULVO_DDC_IN_PROCESS", "1");
    // The application's session bus is this test's own.
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());

    const auto mainQueue = std::make_shared<QtMainQueue>(&application);
    auto platform = platform::PlatformServices::production();
    ASSERT_TRUE(platform.services) << platform.error.value_or("");
    auto displays = platform.services->displays;
    auto fileWriter = platform.services->fileWriter;
    const auto store = ApplicationDependencies::production(mainQueue, std::move(*platform.services)).makeStore();
    auto quillane = std::make_unique<Application>(*mainQueue, store, *store, std::make_shared<FakeHTTPTransport>(),
                                                  std::move(displays), std::move(fileWriter));

    EXPECT_EQ(quillane->safeAutomationBusUnavailableReason(), std::nullopt);
    EXPECT_EQ(SafeAutomationRegistry::shared().facade().get(), &store->automation());

    const QDBusConnection caller = bus.connect(QStringLiteral("ulvo-application-caller"));
    ASSERT_TRUE(caller.isConnected());
    // A new store has URL and shortcut automation switched off: the call reaches it and is refused
    // with its own status text.
    const auto refused = callSafeAutomationFromAnotherProgram(
        caller, QStringLiteral("ApplySafePreset"), QStringLiteral("night"), QStringLiteral("allVisible"), QString());
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.errorName, "org.ulvo.Ulvo.Error.Failed");
    EXPECT_FALSE(refused.errorMessage.empty());
    EXPECT_EQ(refused.errorMessage, store->state().statusMessage.value());

    quillane.reset();
    EXPECT_EQ(SafeAutomationRegistry::shared().facade(), nullptr)
        << "the store ends with the application, not at the process's exit";
    ASSERT_NE(caller.interface(), nullptr);
    EXPECT_FALSE(caller.interface()->isServiceRegistered(QStringLiteral("org.ulvo.Ulvo")).value())
        << "the name is free for the next instance";
    QDBusConnection::disconnectFromBus(QStringLiteral("ulvo-application-caller"));
}

} // namespace
} // namespace ulvo::test
