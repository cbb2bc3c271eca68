#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QThread>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "App/Interface/TrayEntry.h"
#include "App/Interface/TrayHostPresence.h"
#include "Support/Fakes/FakeXEmbedTraySelection.h"
#include "Support/PrivateSessionBus.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

TEST(MenuPanelPopupOrigin, OpensUnderTheIconOrCursorAndStaysOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(360, 460);
    struct Case {
        const char* what;
        QRect icon;
        QPoint cursor;
        QPoint expected;
    };
    const Case cases[] = {
        {"icon in a top bar: centred under it", QRect(1000, 0, 25, 24), {}, QPoint(1012 - 180, 24 + 4)},
        {"icon in a bottom bar: opens upwards", QRect(1000, 1056, 25, 24), {}, QPoint(1012 - 180, 1056 - 4 - 460)},
        {"icon at the right edge: pulled back on screen", QRect(1900, 0, 20, 20), {}, QPoint(1920 - 360, 24)},
        {"icon at the left edge", QRect(0, 0, 20, 20), {}, QPoint(0, 24)},
        {"no icon geometry: under the cursor", QRect(), QPoint(500, 10), QPoint(500 - 180, 10 + 1 + 4)},
        {"no icon geometry, cursor low: above it", QRect(), QPoint(500, 1000), QPoint(500 - 180, 1000 - 4 - 460)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuPanelPopupOrigin(c.icon, c.cursor, panel, screen), c.expected) << c.what;
    }
    // A screen smaller than the panel keeps its top left corner visible.
    EXPECT_EQ(menuPanelPopupOrigin(QRect(100, 0, 20, 20), {}, panel, QRect(0, 0, 300, 300)), QPoint(0, 0));
}

class TrayEntryTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QWidget panel;
    std::chrono::steady_clock::time_point now{};

    TrayEntryTest() { panel.resize(360, 460); }
    TrayEntry::Clock clock() {
        return [this] { return now; };
    }
};

TEST_F(TrayEntryTest, TrayClickOpensThePopupUnderTheIconAndTheNextClickClosesIt) {
    TrayEntry extra(panel, true, clock());
    EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::trayPopup);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QRect icon(400, 0, 22, 22);
    extra.togglePanel(icon, QPoint(5, 5));
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos().y(), 22 + 4);
    EXPECT_EQ(panel.pos().x() + panel.width() / 2, icon.center().x());

    extra.togglePanel(icon, QPoint(5, 5));
    EXPECT_FALSE(panel.isVisible());
    // Closed by the tray click itself: the next click opens it again at once.
    extra.togglePanel(icon, QPoint(5, 5));
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(TrayEntryTest, ClickThatClosedThePopupFromOutsideDoesNotReopenIt) {
    TrayEntry extra(panel, true, clock());
    extra.togglePanel(QRect(400, 0, 22, 22), {});
    ASSERT_TRUE(panel.isVisible());
    // The press on the icon lands outside the popup, which closes itself; the click follows.
    panel.hide();
    now += std::chrono::milliseconds(80);
    extra.togglePanel(QRect(400, 0, 22, 22), {});
    EXPECT_FALSE(panel.isVisible());
    // A later click is a fresh request.
    now += std::chrono::seconds(2);
    extra.togglePanel(QRect(400, 0, 22, 22), {});
    EXPECT_TRUE(panel.isVisible());
    // So is one that comes long after the popup closed itself.
    panel.hide();
    now += TrayEntry::reopenGrace + std::chrono::milliseconds(1);
    extra.handleActivation(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(panel.isVisible());
    // The context-menu click is not a toggle.
    extra.handleActivation(QSystemTrayIcon::Context);
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(TrayEntryTest, ThePopupMeetsABottomTrayWhateverSizeItsContentTakes) {
    // A panel whose content sets its own height, as the tray panel does after each render.
    auto* content = new QWidget(&panel);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->setFixedSize(360, 500);
    TrayEntry extra(panel, true, clock());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect icon(available.left() + 300, available.bottom() - 23, 22, 22);
    const auto gapAboveTray = [&] { return icon.top() - (panel.geometry().bottom() + 1); };

    struct SizeCase {
        const char* what;
        int heightBeforeOpening;
        int heightWhileOpen;
    };
    const SizeCase cases[] = {
        {"first opening: the window still has the size it was given at start", 500, 500},
        {"the content shrank while the panel was closed (a smaller text size)", 280, 280},
        {"the content grew while closed", 520, 520},
        {"the content settles on another height just after opening", 300, 340},
    };
    for (const auto& c : cases) {
        content->setFixedHeight(c.heightBeforeOpening);
        extra.togglePanel(icon, {});
        ASSERT_TRUE(panel.isVisible()) << c.what;
        content->setFixedHeight(c.heightWhileOpen);
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        EXPECT_EQ(panel.height(), c.heightWhileOpen) << c.what << ": no empty band";
        EXPECT_EQ(gapAboveTray(), 4) << c.what << ": the panel's edge stays at the tray";
        extra.togglePanel(icon, {});
        ASSERT_FALSE(panel.isVisible());
    }
}

TEST_F(TrayEntryTest, WithoutATrayThePanelIsAnOrdinaryWindowThatStaysOpen) {
    TrayEntry extra(panel, false, clock());
    EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::window);
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::Popup));
    EXPECT_FALSE(panel.isVisible());
    extra.install();
    EXPECT_TRUE(panel.isVisible()) << "the application stays usable without a tray";
    EXPECT_EQ(extra.trayIcon(), nullptr);
    extra.togglePanel({}, {});
    EXPECT_TRUE(panel.isVisible()) << "a request for the panel never hides the only way in";
    panel.hide();
    extra.togglePanel({}, {});
    EXPECT_TRUE(panel.isVisible());
}

// Ulvo started before the panel that holds the tray (its autostart won the race at login): the
// panel is a window until a tray comes, then it leaves the task bar and the tray's icon opens it.
TEST_F(TrayEntryTest, ATrayThatComesLaterTakesThePanelOver) {
    TrayEntry extra(panel, false, clock());
    bool trayThere = false;
    int adopted = 0;
    extra.setTrayAvailability([&] { return trayThere; });
    extra.setTrayAdoptedHandler([&] { ++adopted; });
    extra.install();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_FALSE(extra.adoptLateTray()) << "no tray yet";
    EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::window);
    EXPECT_EQ(adopted, 0);

    trayThere = true;
    EXPECT_TRUE(extra.adoptLateTray());
    EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::trayPopup);
    EXPECT_FALSE(panel.isVisible()) << "the panel window leaves the task bar";
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
    ASSERT_NE(extra.trayIcon(), nullptr);
    EXPECT_EQ(adopted, 1);
    EXPECT_FALSE(extra.adoptLateTray()) << "once only";
    EXPECT_EQ(adopted, 1);

    // The tray's icon opens and closes the panel as it would have from the start.
    extra.togglePanel(QRect(800, 0, 24, 24), {});
    EXPECT_TRUE(panel.isVisible());
    extra.togglePanel(QRect(800, 0, 24, 24), {});
    EXPECT_FALSE(panel.isVisible());
}

// On Wayland no program may put a window at a position of the whole desktop, and a popup needs a
// window of its own to hang from: with a tray there, the panel is an ordinary window that the
// compositor places, never moved by the popup's arithmetic against the icon.
TEST_F(TrayEntryTest, WhereTheWindowSystemPlacesWindowsTheTrayOpensThePanelAsAWindowLeftWhereItIs) {
    using Placement = TrayEntry::WindowPlacement;
    using Presentation = TrayEntry::Presentation;
    struct PlacementCase {
        const char* what;
        bool tray;
        Placement placement;
        Presentation presentation;
        bool popup;
        bool placedUnderTheIcon;
    };
    const PlacementCase cases[] = {
        {"a tray, windows placed by the program (X11)", true, Placement::atGlobalPositions, Presentation::trayPopup,
         true, true},
        {"a tray, windows placed by the compositor (Wayland)", true, Placement::byTheWindowSystem,
         Presentation::trayWindow, false, false},
        {"no tray (X11)", false, Placement::atGlobalPositions, Presentation::window, false, false},
        {"no tray (Wayland)", false, Placement::byTheWindowSystem, Presentation::window, false, false},
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect icon(available.left() + 600, available.top(), 22, 22);
    const QPoint leftWhereItWas = available.topLeft() + QPoint(37, 41);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget casePanel;
        casePanel.resize(360, 460);
        casePanel.move(leftWhereItWas);
        TrayEntry extra(casePanel, c.tray, clock(), nullptr, c.placement);
        EXPECT_EQ(extra.presentation(), c.presentation);
        EXPECT_EQ(casePanel.windowFlags().testFlag(Qt::Popup), c.popup);
        EXPECT_EQ(casePanel.windowFlags().testFlag(Qt::FramelessWindowHint), c.popup)
            << "an ordinary window keeps the frame the user moves it by";
        extra.togglePanel(icon, icon.center());
        ASSERT_TRUE(casePanel.isVisible());
        if (c.placedUnderTheIcon)
            EXPECT_EQ(casePanel.pos(), menuPanelPopupOrigin(icon, icon.center(), casePanel.size(), available));
        else
            EXPECT_EQ(casePanel.pos(), leftWhereItWas);
        if (c.tray) {
            extra.install();
            EXPECT_NE(extra.trayIcon(), nullptr) << "the tray entry is there as well";
        }
    }
}

TEST_F(TrayEntryTest, AsAWindowOfTheTrayThePanelClosesOnAClickOnlyWhenItIsInFront) {
    TrayEntry extra(panel, true, clock(), nullptr, TrayEntry::WindowPlacement::byTheWindowSystem);
    const QRect icon(400, 0, 22, 22);
    extra.togglePanel(icon, {});
    ASSERT_TRUE(panel.isVisible());
    QApplication::processEvents();
    ASSERT_TRUE(panel.isActiveWindow());
    extra.togglePanel(icon, {});
    EXPECT_FALSE(panel.isVisible()) << "a click on the icon closes the panel in front";

    // Opened, then another window of the application comes in front of it: the click brings
    // the panel forward rather than hiding what the user cannot see.
    extra.togglePanel(icon, {});
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(panel.isActiveWindow());
    extra.togglePanel(icon, {});
    QApplication::processEvents();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isActiveWindow());
    // A hide the panel did not ask for (the compositor closed it) is no "closed itself" here: the
    // next click opens it at once.
    panel.hide();
    extra.togglePanel(icon, {});
    EXPECT_TRUE(panel.isVisible());
}

// The panel's window is made when the panel first opens, not with the tray, and it is the panel's
// whichever way the panel is presented: the application never comes forward for it.
TEST_F(TrayEntryTest, ThePanelsWindowIsMadeWhenItOpensAndIsMarkedAsThePanels) {
    struct Case {
        const char* name;
        bool tray;
        TrayEntry::WindowPlacement placement;
    };
    const Case cases[] = {
        {"a popup of the tray", true, TrayEntry::WindowPlacement::atGlobalPositions},
        {"a window of the tray", true, TrayEntry::WindowPlacement::byTheWindowSystem},
        {"a window without a tray", false, TrayEntry::WindowPlacement::atGlobalPositions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget opened;
        opened.resize(360, 460);
        TrayEntry extra(opened, c.tray, clock(), nullptr, c.placement);
        EXPECT_EQ(opened.windowHandle(), nullptr) << "no window before the panel opens";
        opened.show();
        ASSERT_NE(opened.windowHandle(), nullptr);
        EXPECT_TRUE(opened.windowHandle()->property("ulvoPanel").toBool());
    }
}

// The StatusNotifier watcher that a panel holding a tray runs, on a test's own bus: it says
// whether a host (the tray) has registered with it.
class StandInStatusNotifierWatcher final : public QDBusVirtualObject {
public:
    std::atomic<bool> hostRegistered = false;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto arguments = message.arguments();
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            message.member() == QStringLiteral("Get") && arguments.size() == 2 &&
            arguments[1].toString() == QStringLiteral("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered.load()))));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }
};

// Ulvo started before the panel that holds a StatusNotifier tray (the only kind on Wayland): a
// tray is there once a watcher owns its name on the bus and a host has registered with it, and the
// watcher's name appearing moves the panel to the tray at once, not at the next look of the timer.
TEST_F(TrayEntryTest, AStatusNotifierTrayThatComesLaterIsSeenOnTheBusAndTakesThePanelOverAtOnce) {
    const ulvo::test::TempDir folder;
    const ulvo::test::PrivateSessionBus bus(folder.path());
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    const QString address = QString::fromStdString(bus.address());
    QDBusConnection ulvoSide = QDBusConnection::connectToBus(address, QStringLiteral("tray-entry-ulvo"));
    QDBusConnection panelSide = QDBusConnection::connectToBus(address, QStringLiteral("tray-entry-panel"));
    ASSERT_TRUE(ulvoSide.isConnected() && panelSide.isConnected());
    // The watcher answers from a thread of its own, as another process would: Ulvo's questions
    // block the main thread until they are answered.
    QThread watcherThread;
    StandInStatusNotifierWatcher watcher;
    watcher.moveToThread(&watcherThread);
    watcherThread.start();
    {
        TrayEntry extra(panel, false, clock());
        int adopted = 0;
        extra.setStatusNotifierBus(ulvoSide);
        extra.setTrayAvailability([&] { return TrayEntry::statusNotifierHostPresent(ulvoSide); });
        extra.setTrayAdoptedHandler([&] { ++adopted; });
        extra.install();
        ASSERT_TRUE(panel.isVisible());
        EXPECT_FALSE(TrayEntry::statusNotifierHostPresent(ulvoSide)) << "no watcher on the bus";
        EXPECT_FALSE(extra.adoptLateTray());

        ASSERT_TRUE(panelSide.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
        EXPECT_FALSE(TrayEntry::statusNotifierHostPresent(ulvoSide)) << "a watcher with no tray registered";
        watcher.hostRegistered = true;
        EXPECT_FALSE(TrayEntry::statusNotifierHostPresent(ulvoSide)) << "the watcher has not taken its name";

        // The panel's watcher takes its name. Half the timer's interval is ample for the bus's
        // announcement, and too short for the timer to have asked instead.
        ASSERT_TRUE(panelSide.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        const QDeadlineTimer limit(TrayEntry::lateTrayCheckMilliseconds / 2);
        while (adopted == 0 && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(adopted, 1) << "the watcher's name on the bus did not move the panel to the tray";
        EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::trayPopup);
        EXPECT_FALSE(panel.isVisible()) << "the panel window leaves the task bar";
        EXPECT_TRUE(TrayEntry::statusNotifierHostPresent(ulvoSide));
    }
    panelSide.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    panelSide.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tray-entry-ulvo"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tray-entry-panel"));
    watcherThread.quit();
    watcherThread.wait();
}

// Qt's tray support as it behaves on X11: at its first answer it decides whether the D-Bus tray
// (a StatusNotifier host) is there and keeps that for the process; an XEmbed tray it looks for
// afresh at each asking.
class QtTrayAnswerOnX11 {
public:
    QtTrayAnswerOnX11(QDBusConnection bus, FakeXEmbedTraySelection& xembed) : bus_(std::move(bus)), xembed_(xembed) {}
    bool operator()() {
        ++asked;
        if (!dBusTrayDecided) {
            dBusTrayDecided = true;
            dBusTray = TrayEntry::statusNotifierHostPresent(bus_);
        }
        return dBusTray || xembed_.trayOwnsIt;
    }
    int asked = 0;
    bool dBusTrayDecided = false;
    bool dBusTray = false;

private:
    QDBusConnection bus_;
    FakeXEmbedTraySelection& xembed_;
};

// Waits (bounded) for `done`, delivering the main thread's events meanwhile.
bool trayEntryEventsUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer limit(milliseconds);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// On X11, Ulvo started before a panel that offers only a StatusNotifier tray: Qt is not asked
// while neither the bus nor the X server shows a tray (its first answer would say "no D-Bus tray"
// for good), and the tray is taken the moment the bus shows it, whether the panel's watcher comes
// with its tray registered or registers it after taking its name.
TEST_F(TrayEntryTest, OnX11AStatusNotifierTrayThatComesLaterIsTakenAndQtIsAskedOnlyOnceItIsThere) {
    const ulvo::test::TempDir folder;
    const ulvo::test::PrivateSessionBus bus(folder.path());
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    const QString address = QString::fromStdString(bus.address());
    QDBusConnection ulvoSide = QDBusConnection::connectToBus(address, QStringLiteral("tray-x11-ulvo"));
    QDBusConnection panelSide = QDBusConnection::connectToBus(address, QStringLiteral("tray-x11-panel"));
    ASSERT_TRUE(ulvoSide.isConnected() && panelSide.isConnected());
    QThread watcherThread;
    StandInStatusNotifierWatcher watcher;
    watcher.moveToThread(&watcherThread);
    watcherThread.start();
    struct Case {
        const char* what;
        bool hostRegisteredBeforeTheName;
    };
    const Case cases[] = {
        {"the watcher takes its name with its tray registered", true},
        {"the watcher takes its name first, and its tray registers and says so later", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget casePanel;
        casePanel.resize(360, 460);
        FakeXEmbedTraySelection xembed;
        QtTrayAnswerOnX11 qt(ulvoSide, xembed);
        const TrayHostPresence presence(TrayHostPresence::WindowSystem::x11,
                                        std::shared_ptr<platform::XEmbedTraySelection>(&xembed, [](auto*) {}), ulvoSide,
                                        [&] { return qt(); });
        watcher.hostRegistered = false;
        {
            TrayEntry extra(casePanel, presence.available(), clock());
            int looks = 0;
            int adopted = 0;
            extra.setStatusNotifierBus(ulvoSide);
            extra.setXEmbedTraySelection(std::shared_ptr<platform::XEmbedTraySelection>(&xembed, [](auto*) {}));
            extra.setTrayAvailability([&] {
                ++looks;
                return presence.available();
            });
            extra.setTrayAdoptedHandler([&] { ++adopted; });
            extra.install();
            ASSERT_EQ(extra.presentation(), TrayEntry::Presentation::window);
            ASSERT_TRUE(casePanel.isVisible());
            EXPECT_GE(xembed.ownerQuestions, 1) << "the X server was asked for an XEmbed tray";
            EXPECT_EQ(qt.asked, 0) << "Qt was asked before any tray was there, and would keep its answer";
            EXPECT_FALSE(extra.adoptLateTray());
            EXPECT_EQ(qt.asked, 0);

            ASSERT_TRUE(panelSide.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
            watcher.hostRegistered = c.hostRegisteredBeforeTheName;
            const int looksBefore = looks;
            ASSERT_TRUE(panelSide.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
            // Within half the timer's interval: the bus's announcements, not the timer.
            const int withinTheBusAnnouncement = TrayEntry::lateTrayCheckMilliseconds / 2;
            ASSERT_TRUE(trayEntryEventsUntil([&] { return looks > looksBefore; }, withinTheBusAnnouncement))
                << "the watcher's name on the bus was not noticed";
            if (!c.hostRegisteredBeforeTheName) {
                EXPECT_EQ(adopted, 0) << "a watcher without a tray is no tray";
                EXPECT_EQ(qt.asked, 0);
                watcher.hostRegistered = true;
                ASSERT_TRUE(panelSide.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                                                      QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                                      QStringLiteral("StatusNotifierHostRegistered"))));
            }
            EXPECT_TRUE(trayEntryEventsUntil([&] { return adopted > 0; }, withinTheBusAnnouncement))
                << "the tray on the bus did not take the panel over";
            EXPECT_EQ(adopted, 1);
            EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::trayPopup);
            EXPECT_FALSE(casePanel.isVisible()) << "the panel window leaves the task bar";
            EXPECT_NE(extra.trayIcon(), nullptr);
            EXPECT_TRUE(qt.dBusTray) << "Qt's first answer saw the D-Bus tray";
        }
        panelSide.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        panelSide.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tray-x11-ulvo"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tray-x11-panel"));
    watcherThread.quit();
    watcherThread.wait();
}

// On X11 an XEmbed tray that starts after Ulvo announces that it took the screen's selection;
// that announcement, among the X events Qt receives, moves the panel to the tray at once. Other
// events do not, and none is kept from Qt.
TEST_F(TrayEntryTest, OnX11AnXEmbedTrayIsTakenWhenItAnnouncesItself) {
    FakeXEmbedTraySelection xembed;
    const QDBusConnection noBus(QStringLiteral("tray-x11-no-bus"));
    QtTrayAnswerOnX11 qt(noBus, xembed);
    const TrayHostPresence presence(TrayHostPresence::WindowSystem::x11,
                                    std::shared_ptr<platform::XEmbedTraySelection>(&xembed, [](auto*) {}), noBus,
                                    [&] { return qt(); });
    TrayEntry extra(panel, presence.available(), clock());
    int adopted = 0;
    extra.setStatusNotifierBus(noBus);
    extra.setXEmbedTraySelection(std::shared_ptr<platform::XEmbedTraySelection>(&xembed, [](auto*) {}));
    extra.setTrayAvailability([&] { return presence.available(); });
    extra.setTrayAdoptedHandler([&] { ++adopted; });
    extra.install();
    ASSERT_EQ(extra.presentation(), TrayEntry::Presentation::window);
    EXPECT_EQ(qt.asked, 0);

    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const auto deliver = [&](const unsigned char(&start)[12]) {
        unsigned char event[32] = {};
        std::memcpy(event, start, sizeof start);
        qintptr result = 0;
        const bool kept = dispatcher->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), event, &result);
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        return kept;
    };
    const unsigned char otherMessage[12] = {33, 32, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
    // The tray has taken the selection, but its announcement has not come yet.
    xembed.trayOwnsIt = true;
    EXPECT_FALSE(deliver(otherMessage)) << "every event goes on to Qt";
    EXPECT_EQ(adopted, 0) << "another client message is no tray's announcement";
    EXPECT_FALSE(deliver(xembed.announcement)) << "the announcement goes on to Qt";
    EXPECT_EQ(adopted, 1) << "the announcement did not move the panel to the tray";
    EXPECT_EQ(extra.presentation(), TrayEntry::Presentation::trayPopup);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(qt.asked, 1) << "Qt is asked once there is a tray, and its answer is yes";
    deliver(xembed.announcement);
    EXPECT_EQ(adopted, 1) << "no longer watched once the panel belongs to the tray";
}

} // namespace
} // namespace ulvo::test
