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

// A bare X server on which the interface starts before any tray, as a login may start it before
// the desktop's panel: start() returns once the interface shows its panel as an ordinary window.
// With a bus, the programs share a private session bus.
class InterfaceBeforeAnyTray {
public:
    void start(const std::string& xwininfo, bool withBus) {
        xwininfo_ = xwininfo;
        std::string problem;
        server_ = ulvo::test::XvfbKeyboardServer::start(&problem, {}, "1280x800x24");
        ASSERT_NE(server_, nullptr) << problem;
        for (const char* made : {"runtime", "interface", "tray", "bus"})
            std::filesystem::create_directories(folder_ / made);
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
        environment_ = {
            {"DISPLAY", server_->display()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"ULVO_PLATFORM", "simulated"},
            {"ULVO_SIMULATION", (folder_ / "world.json").string()},
            {"ULVO_DEFAULTS_DIR", (folder_ / "defaults").string()},
            {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
            {"XDG_STATE_HOME", (folder_ / "state").string()},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"HOME", folder_.path().string()},
        };
        if (withBus) {
            bus_ = std::make_unique<ulvo::test::PrivateSessionBus>(folder_ / "bus");
            ASSERT_FALSE(bus_->failure()) << *bus_->failure();
            environment_["DBUS_SESSION_BUS_ADDRESS"] = bus_->address();
        }
        interface_ = std::make_unique<ulvo::test::BackgroundProcess>(std::vector<std::string>{ULVO_EXECUTABLE},
                                                                     environment_, folder_ / "interface");
        ASSERT_TRUE(waitOnLateTray([&] { return !interface_->running() || panelWindowShown(); }))
            << "without a tray the panel shows as a window\n"
            << windowTree() << interface_->standardError();
        ASSERT_TRUE(interface_->running()) << interface_->standardError();
    }

    // What the X server shows: every window by name.
    std::string windowTree() const {
        return ulvo::test::runCommand({xwininfo_, "-root", "-tree"}, {{"DISPLAY", server_->display()}}).standardOutput;
    }
    // Whether the panel's window is mapped.
    bool panelWindowShown() const {
        const auto shown =
            ulvo::test::runCommand({xwininfo_, "-name", "Ulvo Panel"}, {{"DISPLAY", server_->display()}});
        return shown.exitStatus == 0 && shown.standardOutput.find("IsViewable") != std::string::npos;
    }

    ulvo::test::BackgroundProcess& interface() { return *interface_; }
    const std::map<std::string, std::string>& environment() const { return environment_; }
    const ulvo::test::TempDir& folder() const { return folder_; }
    const ulvo::test::PrivateSessionBus& bus() const { return *bus_; }

private:
    std::string xwininfo_;
    const ulvo::test::TempDir folder_;
    std::unique_ptr<ulvo::test::XvfbKeyboardServer> server_;
    std::unique_ptr<ulvo::test::PrivateSessionBus> bus_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<ulvo::test::BackgroundProcess> interface_;
};

// At login the interface may start before the desktop panel that holds the tray. Here it starts
// on a bare X server, where it shows its panel as an ordinary window; then tint2 starts with a
// system tray (XEmbed). The interface moves to it: its icon is embedded in tint2's tray and the
// panel's window goes, so the task bar does not list the panel beside the main window.
TEST(LateTrayOnXvfb, ATint2TrayThatStartsAfterTheInterfaceGetsItsIconAndThePanel) {
    const std::string tint2 = lateTrayProgramPath("tint2");
    const std::string xwininfo = lateTrayProgramPath("xwininfo");
    if (tint2.empty() || xwininfo.empty()) GTEST_SKIP() << "tint2 or xwininfo (x11-utils) is not installed";
    InterfaceBeforeAnyTray desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.start(xwininfo, false));
    auto& interface = desktop.interface();

    const auto config = desktop.folder() / "tint2rc";
    std::ofstream(config) << "panel_items = S\n"
                             "panel_size = 100% 30\n"
                             "panel_position = bottom center horizontal\n"
                             "systray_icon_size = 22\n";
    ulvo::test::BackgroundProcess tray({tint2, "-c", config.string()}, desktop.environment(),
                                       desktop.folder() / "tray");
    // The icon, a window of the interface named as the application, inside tint2's window.
    const auto iconInTray = [&] {
        const auto tree = desktop.windowTree();
        const auto panel = tree.find("\"tint2\": (\"tint2\"");
        return panel != std::string::npos &&
               tree.find("\"Ulvo\": (\"ulvo\" \"Ulvo\")  22x22", panel) != std::string::npos;
    };
    ASSERT_TRUE(waitOnLateTray([&] {
        return !interface.running() || !tray.running() || (iconInTray() && !desktop.panelWindowShown());
    })) << desktop.windowTree()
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
    InterfaceBeforeAnyTray desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.start(xwininfo, true));
    auto& interface = desktop.interface();

    // The panel starts: its watcher, with its tray registered, takes its name on the bus. The
    // watcher answers from a thread of its own while this one watches the screen.
    int argc = 1;
    char name[] = "late-tray-panel";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString connectionName = QStringLiteral("late-tray-panel");
    QDBusConnection panelSide =
        QDBusConnection::connectToBus(QString::fromStdString(desktop.bus().address()), connectionName);
    ASSERT_TRUE(panelSide.isConnected()) << panelSide.lastError().message().toStdString();
    QThread watcherThread;
    LateTrayStatusNotifierWatcher watcher;
    watcher.moveToThread(&watcherThread);
    watcherThread.start();
    ASSERT_TRUE(panelSide.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(panelSide.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    EXPECT_TRUE(waitOnLateTray([&] {
        return !interface.running() || (!watcher.items().empty() && !desktop.panelWindowShown());
    })) << "items registered: "
        << watcher.items().size() << "\n"
        << desktop.windowTree() << interface.standardError();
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
