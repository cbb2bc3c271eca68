#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Support/BackgroundProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo {
namespace {

// The path of `program` on PATH, or empty.
std::string lateTrayProgramPath(const std::string& program) {
    const auto found = ulvo::test::runCommand({"/bin/sh", "-c", "command -v " + program});
    if (found.exitStatus != 0) return {};
    std::string path = found.standardOutput;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

// Asks again until `done` holds or `limit` has passed: the programs here run on their own real
// clocks (the interface looks for a late tray every 2 s), which no test can advance.
bool waitOnLateTray(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// At login the interface may start before the desktop panel that holds the tray. Here it starts
// on a bare X server, where it shows its panel as an ordinary window; then tint2 starts with a
// system tray (XEmbed). The interface moves to it: its icon is embedded in tint2's tray and the
// panel's window goes, so the task bar does not list the panel beside the main window.
TEST(LateTrayOnXvfb, ATint2TrayThatStartsAfterTheInterfaceGetsItsIconAndThePanel) {
    const std::string tint2 = lateTrayProgramPath("tint2");
    const std::string xwininfo = lateTrayProgramPath("xwininfo");
    if (tint2.empty() || xwininfo.empty()) GTEST_SKIP() << "tint2 or xwininfo (x11-utils) is not installed";
    std::string problem;
    const auto server = ulvo::test::XvfbKeyboardServer::start(&problem, {}, "1280x800x24");
    ASSERT_NE(server, nullptr) << problem;
    const ulvo::test::TempDir folder;
    for (const char* made : {"runtime", "interface", "tint2"}) std::filesystem::create_directories(folder / made);
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    const std::map<std::string, std::string> environment{
        {"DISPLAY", server->display()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (folder / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
        {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
        {"XDG_STATE_HOME", (folder / "state").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"HOME", folder.path().string()},
    };
    // What the X server shows: every window by name, and whether one of that name is mapped.
    const auto windowTree = [&] {
        return ulvo::test::runCommand({xwininfo, "-root", "-tree"}, {{"DISPLAY", server->display()}}).standardOutput;
    };
    const auto panelWindowShown = [&] {
        const auto shown = ulvo::test::runCommand({xwininfo, "-name", "Ulvo Panel"}, {{"DISPLAY", server->display()}});
        return shown.exitStatus == 0 && shown.standardOutput.find("IsViewable") != std::string::npos;
    };

    ulvo::test::BackgroundProcess interface({ULVO_EXECUTABLE}, environment, folder / "interface");
    ASSERT_TRUE(waitOnLateTray([&] { return !interface.running() || panelWindowShown(); }))
        << "without a tray the panel shows as a window\n"
        << windowTree() << interface.standardError();
    ASSERT_TRUE(interface.running()) << interface.standardError();

    const auto config = folder / "tint2rc";
    std::ofstream(config) << "panel_items = S\n"
                             "panel_size = 100% 30\n"
                             "panel_position = bottom center horizontal\n"
                             "systray_icon_size = 22\n";
    ulvo::test::BackgroundProcess tray({tint2, "-c", config.string()}, environment, folder / "tint2");
    // The icon, a window of the interface named as the application, inside tint2's window.
    const auto iconInTray = [&] {
        const auto tree = windowTree();
        const auto panel = tree.find("\"tint2\": (\"tint2\"");
        return panel != std::string::npos &&
               tree.find("\"Ulvo\": (\"ulvo\" \"Ulvo\")  22x22", panel) != std::string::npos;
    };
    ASSERT_TRUE(waitOnLateTray([&] {
        return !interface.running() || !tray.running() || (iconInTray() && !panelWindowShown());
    })) << windowTree()
        << interface.standardError() << tray.standardError();
    ASSERT_TRUE(tray.running()) << tray.standardError();
    EXPECT_TRUE(interface.stopsCleanly());
}

// The StatusNotifier watcher of a panel whose tray (its host) is registered, on a test's bus, as
// another process would run it: it answers what a client's tray support asks (the interface's
// description, its properties) and records the items that register with it.
class LateTrayStatusNotifierWatcher final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
        const auto arguments = message.arguments();
        // The description is the connection's to give, from introspect().
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Introspectable")) return false;
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties")) {
            const QVariantMap properties = this->properties();
            if (message.member() == QStringLiteral("Get") && arguments.size() == 2 &&
                properties.contains(arguments[1].toString())) {
                connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(properties[arguments[1].toString()]))));
            } else if (message.member() == QStringLiteral("GetAll")) {
                connection.send(message.createReply(properties));
            } else {
                connection.send(message.createErrorReply(QDBusError::UnknownProperty, message.member()));
            }
            return true;
        }
        if (message.interface() == watcherInterface &&
            message.member() == QStringLiteral("RegisterStatusNotifierItem") && arguments.size() == 1) {
            {
                std::lock_guard lock(mutex_);
                items_.push_back(arguments[0].toString().toStdString());
            }
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == watcherInterface &&
            message.member() == QStringLiteral("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }

    std::vector<std::string> items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    QVariantMap properties() const {
        QStringList registered;
        for (const auto& item : items()) registered << QString::fromStdString(item);
        return {{QStringLiteral("IsStatusNotifierHostRegistered"), true},
                {QStringLiteral("ProtocolVersion"), 0},
                {QStringLiteral("RegisteredStatusNotifierItems"), registered}};
    }

    mutable std::mutex mutex_;
    std::vector<std::string> items_;
};

// The same race on X11 with a panel whose only tray is a StatusNotifier one (a watcher and its
// host on the session bus, no XEmbed tray): the interface shows its panel as a window, and when
// the panel's watcher takes its name, the interface registers its tray item with it and the
// panel's window goes.
TEST(LateTrayOnXvfb, AStatusNotifierTrayThatStartsAfterTheInterfaceGetsItsItemAndThePanel) {
    const std::string xwininfo = lateTrayProgramPath("xwininfo");
    if (xwininfo.empty()) GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
    std::string problem;
    const auto server = ulvo::test::XvfbKeyboardServer::start(&problem, {}, "1280x800x24");
    ASSERT_NE(server, nullptr) << problem;
    const ulvo::test::TempDir folder;
    for (const char* made : {"runtime", "interface", "bus"}) std::filesystem::create_directories(folder / made);
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    const ulvo::test::PrivateSessionBus bus(folder / "bus");
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    const std::map<std::string, std::string> environment{
        {"DISPLAY", server->display()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (folder / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
        {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
        {"XDG_STATE_HOME", (folder / "state").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"HOME", folder.path().string()},
    };
    const auto windowTree = [&] {
        return ulvo::test::runCommand({xwininfo, "-root", "-tree"}, {{"DISPLAY", server->display()}}).standardOutput;
    };
    const auto panelWindowShown = [&] {
        const auto shown = ulvo::test::runCommand({xwininfo, "-name", "Ulvo Panel"}, {{"DISPLAY", server->display()}});
        return shown.exitStatus == 0 && shown.standardOutput.find("IsViewable") != std::string::npos;
    };

    ulvo::test::BackgroundProcess interface({ULVO_EXECUTABLE}, environment, folder / "interface");
    ASSERT_TRUE(waitOnLateTray([&] { return !interface.running() || panelWindowShown(); }))
        << "without a tray the panel shows as a window\n"
        << windowTree() << interface.standardError();
    ASSERT_TRUE(interface.running()) << interface.standardError();

    // The panel starts: its watcher, with its tray registered, takes its name on the bus. The
    // watcher answers from a thread of its own while this one watches the screen.
    int argc = 1;
    char name[] = "late-tray-panel";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString connectionName = QStringLiteral("late-tray-panel");
    QDBusConnection panelSide = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), connectionName);
    ASSERT_TRUE(panelSide.isConnected()) << panelSide.lastError().message().toStdString();
    QThread watcherThread;
    LateTrayStatusNotifierWatcher watcher;
    watcher.moveToThread(&watcherThread);
    watcherThread.start();
    ASSERT_TRUE(panelSide.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(panelSide.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    EXPECT_TRUE(waitOnLateTray([&] {
        return !interface.running() || (!watcher.items().empty() && !panelWindowShown());
    })) << "items registered: "
        << watcher.items().size() << "\n"
        << windowTree() << interface.standardError();
    EXPECT_EQ(watcher.items().size(), 1u) << "one tray item, registered once";
    EXPECT_TRUE(interface.stopsCleanly());

    panelSide.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    panelSide.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(connectionName);
    watcherThread.quit();
    watcherThread.wait();
}

} // namespace
} // namespace ulvo
