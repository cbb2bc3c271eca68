/*
 * Drives the automation service over a private session bus, with a fake store behind it that
 * records the commands it is given. The service and the caller sit on two separate connections, so
 * each call really crosses the bus. A helper thread makes the call and blocks while the main
 * thread runs the event loop that serves it. The tests then compare the caller's answer with what
 * the store recorded, which tells a refusal by the service from one by the store. The service must
 * be registered on its connection before the first call.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "App/Interface/SafeAutomationBusService.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Support/Fakes/FakeSafeAutomationFacade.h"
#include "Views/Automation/PrivateSessionBus.h"
#include "Views/Bridge/QtMainQueue.h"

namespace ulvo::test {
namespace {

// Members are built from top to bottom and destroyed in reverse, and the order matters: the
// application needs argc and argv, the queue needs the application, and the daemon's process and
// the connections end before the application does.
class SafeAutomationBusServiceTest : public ::testing::Test {
protected:
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // members and not locals of a constructor.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QtMainQueue mainQueue{&application};
    // A registry of the fixture's own, not the process-wide shared() one, so no facade carries
    // over from one test to the next.
    SafeAutomationRegistry registry;
    std::shared_ptr<FakeSafeAutomationFacade> store = std::make_shared<FakeSafeAutomationFacade>();
    PrivateSessionBusDaemon bus;
    // Optional because a QDBusConnection cannot be built without a name; both stay empty when
    // SetUp skips for want of a bus.
    std::optional<QDBusConnection> serviceConnection;
    std::optional<QDBusConnection> callerConnection;

    // A skip or a failed assertion here keeps the test body from running, so the bodies may
    // dereference both connections unchecked. TearDown still runs in either case.
    void SetUp() override {
        if (bus.failure()) GTEST_SKIP() << "no private session bus: " << *bus.failure();
        serviceConnection = bus.connect(QStringLiteral("ulvo-safe-automation-service"));
        callerConnection = bus.connect(QStringLiteral("ulvo-safe-automation-caller"));
        ASSERT_TRUE(serviceConnection->isConnected()) << serviceConnection->lastError().message().toStdString();
        ASSERT_TRUE(callerConnection->isConnected());
        registry.setFacade(store);
    }
    // Qt keeps connections by name for the whole process. Each test uses the same two names with a
    // new daemon, so a name left behind would hand the next test a connection to a bus that has
    // gone.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("ulvo-safe-automation-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("ulvo-safe-automation-caller"));
    }

    // Runs the main thread's event loop until the answer is in, so the service and the store have
    // finished with the call when this returns.
    BusCallAnswer call(const QString& method, const QString& first, const QString& target, const QString& selector) {
        return callSafeAutomationFromAnotherProgram(*callerConnection, method, first, target, selector);
    }

    QString introspection() {
        QDBusMessage request = QDBusMessage::createMethodCall(
            QLatin1String(SafeAutomationBusService::serviceName), QLatin1String(SafeAutomationBusService::objectPath),
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        // BlockWithGui keeps handling events during the wait. The service lives on this same
        // thread, and a plain blocking call would keep it from answering.
        const QDBusMessage reply = callerConnection->call(request, QDBus::BlockWithGui);
        // A reply without arguments becomes an empty string, so a caller's check fails on the
        // content instead of at(0) reading past the end.
        return reply.arguments().isEmpty() ? QString() : reply.arguments().at(0).toString();
    }
};

TEST_F(SafeAutomationBusServiceTest, BothMethodsRunThroughTheStoreAndFailuresAreBusErrors) {
    SafeAutomationBusService service(mainQueue, registry);
    ASSERT_EQ(service.registerOn(*serviceConnection), std::nullopt);

    // Two rules in one call: " night " reaches the store as "night", and the selector "4" is
    // dropped because the target allVisible takes none.
    const auto applied = call(QStringLiteral("ApplySafePreset"), QStringLiteral(" night "),
                              QStringLiteral("allVisible"), QStringLiteral("4"));
    EXPECT_TRUE(applied.succeeded) << applied.errorName << ": " << applied.errorMessage;
    ASSERT_EQ(store->commands.size(), 1u);
    EXPECT_EQ(store->commands[0],
              SafeAutomationCommand::preset("night", AutomationTarget::allVisible(), SafeAutomationSource::busCall));
    EXPECT_EQ(store->callingThreads[0], std::this_thread::get_id()) << "the store runs on the main thread";

    // A selector of three spaces counts as missing, and it has an error name of its own, apart
    // from the general Failed.
    const auto missing = call(QStringLiteral("ApplySafeScene"), QStringLiteral("work"), QStringLiteral("display"),
                              QStringLiteral("   "));
    EXPECT_FALSE(missing.succeeded);
    EXPECT_EQ(missing.errorName, "org.ulvo.Ulvo.Error.MissingDisplaySelector");
    EXPECT_EQ(missing.errorMessage, "Choose the display target and provide an explicit display selector.");
    EXPECT_EQ(store->commands.size(), 1u) << "a missing selector never reaches the store";

    const std::string automationOff =
        "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 적용합니다.";
    // From here the fake store itself refuses. The command count still rises to 2, unlike for the
    // missing selector, and the store's text must reach the caller unchanged, Korean letters
    // included.
    store->answer = {false, false, automationOff};
    const auto refused = call(QStringLiteral("ApplySafeScene"), QStringLiteral("work"), QStringLiteral("display"),
                              QStringLiteral(" 4 "));
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.errorName, "org.ulvo.Ulvo.Error.Failed");
    EXPECT_EQ(refused.errorMessage, automationOff);
    ASSERT_EQ(store->commands.size(), 2u);
    EXPECT_EQ(store->commands[1],
              SafeAutomationCommand::scene("work", AutomationTarget::display("4"), SafeAutomationSource::busCall));
}

TEST_F(SafeAutomationBusServiceTest, CallsTheServiceCannotReadAreRefusedWithoutTheStore) {
    SafeAutomationBusService service(mainQueue, registry);
    ASSERT_EQ(service.registerOn(*serviceConnection), std::nullopt);

    // Targets are matched exactly: "all-visible" is refused and not read as a spelling of
    // "allVisible".
    const auto unknownTarget =
        call(QStringLiteral("ApplySafePreset"), QStringLiteral("night"), QStringLiteral("all-visible"), QString());
    EXPECT_EQ(unknownTarget.errorName, "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(unknownTarget.errorMessage, "Unknown target \"all-visible\". Use \"allVisible\" (All visible "
                                          "displays) or \"display\" (One display selector).");

    // 2049 is one past the limit and 2048 is the last accepted length, so the pair pins the
    // boundary from both sides.
    const auto overlong = call(QStringLiteral("ApplySafeScene"), QStringLiteral("work"), QStringLiteral("display"),
                               QString(2049, QLatin1Char('4')));
    EXPECT_EQ(overlong.errorName, "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(overlong.errorMessage, "ApplySafeScene takes arguments of at most 2048 characters.");
    EXPECT_TRUE(call(QStringLiteral("ApplySafeScene"), QStringLiteral("work"), QStringLiteral("display"),
                     QString(2048, QLatin1Char('4')))
                    .succeeded)
        << "the longest accepted selector still reaches the store";
    // The single command is the 2048-character call, which also shows that the unknown target and
    // the overlong selector never got this far. The list is then cleared so that the next check
    // covers the unknown method alone.
    ASSERT_EQ(store->commands.size(), 1u);
    store->commands.clear();

    const auto unknownMethod =
        call(QStringLiteral("ApplyPreset"), QStringLiteral("night"), QStringLiteral("allVisible"), QString());
    EXPECT_EQ(unknownMethod.errorName, "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_TRUE(store->commands.empty());

    // Other programs can discover both methods and the names of their arguments.
    const QString xml = introspection();
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"ApplySafeScene\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<arg name=\"displaySelector\" type=\"s\" direction=\"in\"/>")));
}

TEST_F(SafeAutomationBusServiceTest, ArgumentsAreCountedInCharactersAndCarryNoControlCharacters) {
    SafeAutomationBusService service(mainQueue, registry);
    ASSERT_EQ(service.registerOn(*serviceConnection), std::nullopt);

    // One character, two UTF-16 units.
    const QString moon = QString::fromUtf8("\xF0\x9F\x8C\x99");
    // Counts copies of the text, not characters: a text of two characters repeated 1024 times
    // gives 2048 characters.
    const auto repeated = [](const QString& text, int times) {
        QString result;
        for (int index = 0; index < times; ++index) result += text;
        return result;
    };
    const QString night = QStringLiteral("night");
    const QString allVisible = QStringLiteral("allVisible");
    // Compared whole with the bus error's message, so a change to the service's wording must be
    // made here too.
    const QString controlRefusal = QStringLiteral(
        "ApplySafePreset takes arguments without control characters (line breaks, tabs, escape sequences); remove "
        "them from the arguments.");
    const QString lengthRefusal = QStringLiteral("ApplySafePreset takes arguments of at most 2048 characters.");
    struct ArgumentCase {
        const char* what;
        QString preset;
        QString target;
        QString selector;
        // Empty when the call is carried out.
        QString refusal;
    };
    // The emoji rows tell characters from UTF-16 units: 2,048 moons are 4,096 units and still
    // pass, and 1,024 pairs of a Korean syllable and a moon are 2,048 characters in 3,072 units.
    // "night\n" is refused, not trimmed like surrounding spaces, and "display\r" gets the
    // control-character refusal, not the one for an unknown target.
    const ArgumentCase cases[] = {
        {"an escape sequence (C0)", QStringLiteral("night\x1b[2J"), allVisible, QString(), controlRefusal},
        {"a line break inside", QStringLiteral("ni\nght"), allVisible, QString(), controlRefusal},
        {"a line break at the end", QStringLiteral("night\n"), allVisible, QString(), controlRefusal},
        {"a tab", QStringLiteral("night\tday"), allVisible, QString(), controlRefusal},
        {"DEL", QStringLiteral("night\x7f"), allVisible, QString(), controlRefusal},
        {"a C1 control sequence introducer", QString(QChar(0x9b)) + QStringLiteral("2J"), allVisible, QString(),
         controlRefusal},
        {"a C1 next line", night + QChar(0x85), allVisible, QString(), controlRefusal},
        {"in the target", night, QStringLiteral("display\r"), QStringLiteral("2"), controlRefusal},
        {"in the selector", night, QStringLiteral("display"), QStringLiteral("2\x1b"), controlRefusal},
        {"2,048 emoji", repeated(moon, 2048), allVisible, QString(), QString()},
        {"2,049 emoji", repeated(moon, 2049), allVisible, QString(), lengthRefusal},
        {"1,100 emoji, 2,200 UTF-16 units", repeated(moon, 1100), allVisible, QString(), QString()},
        {"2,048 characters of Korean and emoji", repeated(QString::fromUtf8("밤") + moon, 1024), allVisible, QString(),
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one service and one store, so without this the counts below would include
        // earlier rows.
        store->commands.clear();
        const auto answer = call(QStringLiteral("ApplySafePreset"), c.preset, c.target, c.selector);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(answer.succeeded) << answer.errorName << ": " << answer.errorMessage;
            ASSERT_EQ(store->commands.size(), 1u);
            // Accepted rows are expected with the target allVisible; an accepted row with another
            // target would need its own expected command.
            EXPECT_EQ(store->commands[0],
                      SafeAutomationCommand::preset(c.preset.toStdString(), AutomationTarget::allVisible(),
                                                    SafeAutomationSource::busCall));
            continue;
        }
        EXPECT_FALSE(answer.succeeded);
        EXPECT_EQ(answer.errorName, "org.freedesktop.DBus.Error.InvalidArgs");
        EXPECT_EQ(answer.errorMessage, c.refusal.toStdString());
        EXPECT_TRUE(store->commands.empty()) << "a refused argument never reaches the store";
    }
}

TEST_F(SafeAutomationBusServiceTest, ASecondInstanceCannotTakeTheNameAndTheFirstKeepsAnswering) {
    {
        SafeAutomationBusService first(mainQueue, registry);
        ASSERT_EQ(first.registerOn(*serviceConnection), std::nullopt);
        // The bus gives a name to a connection, not to an object, so the rival needs a connection
        // of its own to stand for another process.
        const QDBusConnection otherInstance = bus.connect(QStringLiteral("ulvo-safe-automation-second"));
        SafeAutomationBusService second(mainQueue, registry);
        const auto reason = second.registerOn(otherInstance);
        ASSERT_TRUE(reason.has_value());
        // Looks only for this phrase, which leaves the rest of the reason free to change.
        EXPECT_NE(reason->find("owned by another program"), std::string::npos) << *reason;
        EXPECT_FALSE(second.isRegistered());

        EXPECT_TRUE(
            call(QStringLiteral("ApplySafePreset"), QStringLiteral("night"), QStringLiteral("allVisible"), QString())
                .succeeded);
        // TearDown knows only the fixture's two names, so this one is dropped here.
        QDBusConnection::disconnectFromBus(QStringLiteral("ulvo-safe-automation-second"));
    }
    // The first gave the name back when it ended: a later instance gets it.
    SafeAutomationBusService later(mainQueue, registry);
    EXPECT_EQ(later.registerOn(*serviceConnection), std::nullopt);
}

// Stands outside the fixture because it needs no daemon, so it also runs where the other tests are
// skipped.
TEST(SafeAutomationBusServiceWithoutBusTest, ReportsWhyAndRegistersNothing) {
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QtMainQueue mainQueue{&application};
    SafeAutomationRegistry registry;
    SafeAutomationBusService service(mainQueue, registry);

    // Connecting to a socket that does not exist throws nothing: it yields a connection that is
    // not connected, and registerOn has to notice that and return the reason.
    const auto reason = service.registerOn(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/ulvo-bus"), QStringLiteral("ulvo-no-bus")));

    ASSERT_TRUE(reason.has_value());
    // rfind with position 0 can match only at the start, so this checks that the reason begins
    // with the phrase.
    EXPECT_EQ(reason->rfind("no session bus", 0), 0u) << *reason;
    EXPECT_FALSE(service.isRegistered());
    QDBusConnection::disconnectFromBus(QStringLiteral("ulvo-no-bus"));
}

} // namespace
} // namespace ulvo::test
