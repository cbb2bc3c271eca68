#include "App/Interface/TrayEntry.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "App/Interface/ApplicationDelegate.h"
#include "App/Interface/TrayGlyph.h"
#include "App/Interface/TrayHostPresence.h"
#include "Platform/XEmbedTraySelection.h"

namespace ulvo {

namespace {

constexpr int menuPanelGapFromIcon = 4;
const QString trayStatusNotifierWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that does not answer keeps the start waiting no longer than this.
constexpr int trayStatusNotifierCallMilliseconds = 1000;

// Sees an XEmbed tray's announcement among the X events Qt receives (Qt watches the root window's
// structure, which is where a tray sends it) and tells the tray entry; every event goes on to Qt.
class TrayEntryAnnouncementFilter final : public QAbstractNativeEventFilter {
public:
    TrayEntryAnnouncementFilter(std::shared_ptr<platform::XEmbedTraySelection> selection,
                                std::function<void()> announced)
        : selection_(std::move(selection)), announced_(std::move(announced)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // xcb's events are the server's 32 bytes (a longer event's tail is read separately).
        constexpr std::size_t coreEventSize = 32;
        if (message && eventType == QByteArrayLiteral("xcb_generic_event_t") &&
            selection_->isTrayAnnouncement(static_cast<const unsigned char*>(message), coreEventSize))
            announced_();
        return false;
    }

private:
    std::shared_ptr<platform::XEmbedTraySelection> selection_;
    std::function<void()> announced_;
};

QRect menuPanelAvailableArea(const QPoint& anchor) {
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QPoint menuPanelPopupOrigin(const QRect& iconGeometry, const QPoint& cursor, const QSize& panelSize,
                            const QRect& available) {
    const QRect anchor = iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry : QRect(cursor, QSize(1, 1));
    int x = anchor.center().x() - panelSize.width() / 2;
    int y = anchor.bottom() + 1 + menuPanelGapFromIcon;
    if (available.isValid() && anchor.center().y() > available.center().y()) {
        // A tray at the bottom of the screen: open upwards.
        y = anchor.top() - menuPanelGapFromIcon - panelSize.height();
    }
    if (available.isValid()) {
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - panelSize.width()));
        y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - panelSize.height()));
    }
    return {x, y};
}

TrayEntry::WindowPlacement TrayEntry::windowPlacementOfThisWindowSystem() {
    // "wayland", "wayland-egl" and the like.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? WindowPlacement::byTheWindowSystem
                                                                                : WindowPlacement::atGlobalPositions;
}

TrayEntry::TrayEntry(QWidget& panel, bool systemTrayAvailable, Clock now, QObject* parent, WindowPlacement placement)
    : QObject(parent), panel_(&panel),
      presentation_(!systemTrayAvailable                              ? Presentation::window
                    : placement == WindowPlacement::atGlobalPositions ? Presentation::trayPopup
                                                                      : Presentation::trayWindow),
      placement_(placement), trayAvailable_([] { return systemTrayAvailableNow(); }),
      statusNotifierBus_(QDBusConnection::sessionBus()),
      now_(now ? std::move(now) : Clock([] { return std::chrono::steady_clock::now(); })) {
    applyPresentationFlags();
    // The panel never brings the application's other windows forward: its window is marked as the
    // panel's when the window system's window is made (when the panel first shows, not at start,
    // where making it cost the first window a round of requests to the display server).
    panel.installEventFilter(this);
    if (QWindow* handle = panel.windowHandle()) markPanelWindow(*handle);
}

TrayEntry::~TrayEntry() {
    if (trayAnnouncementFilter_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(trayAnnouncementFilter_.get());
    if (panel_) {
        panel_->removeEventFilter(this);
    }
}

void TrayEntry::applyPresentationFlags() {
    if (!panel_) return;
    if (presentation_ == Presentation::trayPopup) {
        panel_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    } else {
        panel_->setWindowFlags(Qt::Window);
    }
}

void TrayEntry::install() {
    if (presentation_ == Presentation::window) {
        if (panel_) {
            panel_->show();
            panel_->raise();
        }
        if (!lateTrayWatch_) {
            lateTrayWatch_ = new QTimer(this);
            lateTrayWatch_->setInterval(lateTrayCheckMilliseconds);
            connect(lateTrayWatch_, &QTimer::timeout, this, [this] { adoptLateTray(); });
        }
        lateTrayWatch_->start();
        if (!statusNotifierWatch_ && statusNotifierBus_.isConnected()) {
            // The panel's tray registers its host with the watcher just after the watcher takes
            // its name: asked at once, the tray may not be complete yet, and the timer asks again.
            statusNotifierWatch_ = new QDBusServiceWatcher(trayStatusNotifierWatcherName, statusNotifierBus_,
                                                           QDBusServiceWatcher::WatchForRegistration, this);
            connect(statusNotifierWatch_, &QDBusServiceWatcher::serviceRegistered, this, [this] { adoptLateTray(); });
        }
        // A watcher that was there before its tray announces the tray's registration.
        watchStatusNotifierHostSignal(true);
        if (!xembedSelectionSet_) {
            xembedSelection_ = TrayHostPresence::ofThisProcess().xembedSelection();
            xembedSelectionSet_ = true;
        }
        if (!trayAnnouncementFilter_ && xembedSelection_ && QCoreApplication::instance()) {
            // Asked after the event has been handled: Qt's tray icon is not made inside its own
            // event delivery.
            trayAnnouncementFilter_ = std::make_unique<TrayEntryAnnouncementFilter>(xembedSelection_, [this] {
                QMetaObject::invokeMethod(
                    this, [this] { adoptLateTray(); }, Qt::QueuedConnection);
            });
            QCoreApplication::instance()->installNativeEventFilter(trayAnnouncementFilter_.get());
        }
        return;
    }
    showTrayIcon();
}

void TrayEntry::setStatusNotifierBus(const QDBusConnection& bus) {
    const bool hostSignalWatched = statusNotifierHostSignalWatched_;
    if (hostSignalWatched) watchStatusNotifierHostSignal(false);
    statusNotifierBus_ = bus;
    if (hostSignalWatched) watchStatusNotifierHostSignal(true);
    if (statusNotifierWatch_) statusNotifierWatch_->setConnection(bus);
}

void TrayEntry::watchStatusNotifierHostSignal(bool watched) {
    const QString path = QStringLiteral("/StatusNotifierWatcher");
    const QString signal = QStringLiteral("StatusNotifierHostRegistered");
    if (watched && !statusNotifierHostSignalWatched_ && statusNotifierBus_.isConnected()) {
        statusNotifierHostSignalWatched_ =
            statusNotifierBus_.connect(trayStatusNotifierWatcherName, path, trayStatusNotifierWatcherName, signal, this,
                                       SLOT(statusNotifierHostRegistered()));
    } else if (!watched && statusNotifierHostSignalWatched_) {
        statusNotifierBus_.disconnect(trayStatusNotifierWatcherName, path, trayStatusNotifierWatcherName, signal, this,
                                      SLOT(statusNotifierHostRegistered()));
        statusNotifierHostSignalWatched_ = false;
    }
}

void TrayEntry::setXEmbedTraySelection(std::shared_ptr<platform::XEmbedTraySelection> selection) {
    xembedSelection_ = std::move(selection);
    xembedSelectionSet_ = true;
}

void TrayEntry::statusNotifierHostRegistered() {
    adoptLateTray();
}

bool TrayEntry::statusNotifierHostPresent(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(trayStatusNotifierWatcherName).value()) return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(trayStatusNotifierWatcherName, QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << trayStatusNotifierWatcherName << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, trayStatusNotifierCallMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

bool TrayEntry::systemTrayAvailableNow() {
    return TrayHostPresence::ofThisProcess().available();
}

void TrayEntry::setTrayAvailability(std::function<bool()> trayAvailable) {
    trayAvailable_ = std::move(trayAvailable);
}

void TrayEntry::setTrayAdoptedHandler(std::function<void()> adopted) {
    trayAdopted_ = std::move(adopted);
}

bool TrayEntry::adoptLateTray() {
    if (presentation_ != Presentation::window || !trayAvailable_ || !trayAvailable_()) return false;
    stopWatchingForATray();
    presentation_ =
        placement_ == WindowPlacement::atGlobalPositions ? Presentation::trayPopup : Presentation::trayWindow;
    if (panel_) {
        // The panel window goes from the task bar; the tray's icon opens it from now on.
        hidingOnPurpose_ = true;
        panel_->hide();
        hidingOnPurpose_ = false;
        applyPresentationFlags();
    }
    showTrayIcon();
    if (trayAdopted_) trayAdopted_();
    return true;
}

void TrayEntry::stopWatchingForATray() {
    if (lateTrayWatch_) lateTrayWatch_->stop();
    // Asked from the watcher's own signal: it goes once that signal has been delivered.
    if (statusNotifierWatch_) statusNotifierWatch_->deleteLater();
    statusNotifierWatch_ = nullptr;
    watchStatusNotifierHostSignal(false);
    if (trayAnnouncementFilter_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(trayAnnouncementFilter_.get());
    trayAnnouncementFilter_.reset();
}

void TrayEntry::showTrayIcon() {
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(trayTemplateIcon(), this);
        trayIcon_->setToolTip(QStringLiteral("Ulvo"));
        connect(trayIcon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { handleActivation(reason); });
    }
    trayIcon_->show();
}

void TrayEntry::handleActivation(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) {
        return;
    }
    togglePanel(trayIcon_ ? trayIcon_->geometry() : QRect(), QCursor::pos());
}

void TrayEntry::togglePanel(const QRect& iconGeometry, const QPoint& cursor) {
    if (!panel_) {
        return;
    }
    if (presentation_ == Presentation::window) {
        panel_->show();
        panel_->raise();
        panel_->activateWindow();
        return;
    }
    if (presentation_ == Presentation::trayWindow) {
        toggleTrayWindow(iconGeometry, cursor);
        return;
    }
    if (panel_->isVisible()) {
        hidingOnPurpose_ = true;
        panel_->hide();
        hidingOnPurpose_ = false;
        return;
    }
    if (closedItself_) {
        closedItself_ = false;
        if (now_() - closedItselfAt_ < reopenGrace) {
            return;
        }
    }
    openedAtIcon_ = iconGeometry;
    openedAtCursor_ = cursor;
    // The panel takes the size its content needs now: a text size changed since the last opening
    // made it smaller or larger, and the size it kept from then would leave it short of the tray
    // or floating above it.
    if (QLayout* layout = panel_->layout()) {
        layout->activate();
        panel_->adjustSize();
    }
    placePanel();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void TrayEntry::openPanelForKeyboard() {
    if (!panel_) return;
    if (!panel_->isVisible() || panel_->isMinimized()) {
        // Asked for on purpose: a popup that has just closed itself opens again.
        closedItself_ = false;
        togglePanel(trayIcon_ ? trayIcon_->geometry() : QRect(), QCursor::pos());
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    QWidget* focused = panel_->focusWidget();
    if (!focused || !focused->isVisible()) {
        for (QWidget* next = panel_->nextInFocusChain(); next && next != panel_; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(panel_) && next->isEnabled() &&
                panel_->isAncestorOf(next)) {
                focused = next;
                break;
            }
        }
    }
    if (focused) focused->setFocus(Qt::TabFocusReason);
}

void TrayEntry::toggleTrayWindow(const QRect& iconGeometry, const QPoint& cursor) {
    if (panel_->isVisible() && !panel_->isMinimized()) {
        if (panel_->isActiveWindow()) {
            panel_->hide();
            return;
        }
    } else {
        // Where the compositor lets a window choose its display, the one the user clicked on;
        // the position on it is the compositor's.
        const QPoint anchor = iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry.center() : cursor;
        QScreen* screen = QGuiApplication::screenAt(anchor);
        if (QWindow* handle = panel_->windowHandle(); handle && screen && handle->screen() != screen)
            handle->setScreen(screen);
        if (QLayout* layout = panel_->layout()) {
            layout->activate();
            panel_->adjustSize();
        }
    }
    if (panel_->isMinimized()) panel_->setWindowState(panel_->windowState() & ~Qt::WindowMinimized);
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void TrayEntry::placePanel() {
    if (!panel_ || placing_) return;
    placing_ = true;
    const QSize size = panel_->size().expandedTo(panel_->minimumSize());
    const QPoint anchor =
        openedAtIcon_.isValid() && !openedAtIcon_.isEmpty() ? openedAtIcon_.center() : openedAtCursor_;
    panel_->move(menuPanelPopupOrigin(openedAtIcon_, openedAtCursor_, size, menuPanelAvailableArea(anchor)));
    placing_ = false;
}

bool TrayEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::WinIdChange) {
        if (QWindow* handle = panel_->windowHandle()) markPanelWindow(*handle);
    }
    if (presentation_ == Presentation::trayPopup) {
        // A popup whose content grows or shrinks while it is open (its first layout after showing,
        // a text size changed meanwhile) keeps its edge at the tray.
        if (event->type() == QEvent::Resize && panel_->isVisible()) placePanel();
        if (event->type() == QEvent::Hide && !hidingOnPurpose_) {
            closedItself_ = true;
            closedItselfAt_ = now_();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo
