#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSystemTrayIcon>
#include <chrono>
#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QDBusServiceWatcher;
class QTimer;
class QWidget;

namespace ulvo {

namespace platform {
class XEmbedTraySelection;
}

// Where the tray panel opens: centred under the tray icon (or under the pointer when the tray
// gives no icon geometry), above it when the icon sits in the lower half of the screen, and kept
// inside `available` (the screen's area without the desktop's panels).
QPoint menuPanelPopupOrigin(const QRect& iconGeometry, const QPoint& cursor, const QSize& panelSize,
                            const QRect& available);

// The application's tray entry: a tray icon with the glyph that opens and closes the panel as a
// frameless popup under it. Where the desktop has no system tray (a bare X server, a Wayland
// compositor without a StatusNotifierItem watcher), the panel is shown as an ordinary window
// instead, so the application stays usable. Where the window system places windows itself
// (Wayland: no program may put a window at a global position, and a popup needs a window of its
// own to hang from), the tray icon opens the panel as an ordinary window, which the compositor
// places. Main thread only; the panel must outlive this object.
class TrayEntry final : public QObject {
    Q_OBJECT
public:
    // trayWindow: the tray icon opens and closes the panel as an ordinary window.
    enum class Presentation { trayPopup, trayWindow, window };
    // Whether this program may put its windows at positions of the whole desktop.
    enum class WindowPlacement { atGlobalPositions, byTheWindowSystem };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `systemTrayAvailable` is normally systemTrayAvailableNow(); `now` times the
    // click that closes the popup from outside (default: the steady clock); `placement` is
    // normally windowPlacementOfThisWindowSystem().
    TrayEntry(QWidget& panel, bool systemTrayAvailable, Clock now = {}, QObject* parent = nullptr,
              WindowPlacement placement = WindowPlacement::atGlobalPositions);

    // What the running toolkit's window system allows: byTheWindowSystem on Wayland.
    static WindowPlacement windowPlacementOfThisWindowSystem();
    ~TrayEntry() override;

    Presentation presentation() const { return presentation_; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }

    // Shows the tray icon, or the panel as a window where there is no tray. Without a tray it
    // watches for one to come (a panel holding the tray that started after Ulvo, as at login when
    // Ulvo's autostart wins the race) and moves to it: the moment a StatusNotifier watcher takes
    // its name or announces a host on the bus, or an XEmbed tray announces that it took the
    // screen's tray selection; and, should a tray come unannounced, every few seconds.
    void install();
    // The question asked for a late tray: systemTrayAvailableNow() unless replaced (tests), and
    // what the owner does once the panel has moved to a tray.
    void setTrayAvailability(std::function<bool()> trayAvailable);
    void setTrayAdoptedHandler(std::function<void()> adopted);
    // Asks once whether a tray has come. When it has, the panel window closes and becomes the
    // tray's panel (opened by the icon as it would have been from the start), the icon shows and
    // the owner is told; true then. Nothing while the panel already belongs to a tray.
    bool adoptLateTray();
    // How often the question is asked while there is no tray.
    static constexpr int lateTrayCheckMilliseconds = 2000;
    // The bus whose StatusNotifier watcher is watched while there is no tray: the session bus
    // unless replaced (tests). The moment a watcher takes its name there, the question is asked.
    void setStatusNotifierBus(const QDBusConnection& bus);
    // The XEmbed tray selection whose announcements are watched while there is no tray: on X11,
    // the one on Qt's connection unless replaced (tests); nothing elsewhere. Announcements reach
    // the application as Qt's native X events.
    void setXEmbedTraySelection(std::shared_ptr<platform::XEmbedTraySelection> selection);

    // Whether a StatusNotifier tray is on `bus`: a watcher owns its name and a host (the panel's
    // tray) has registered with it. Asked of the bus itself, not of Qt (see systemTrayAvailableNow).
    static bool statusNotifierHostPresent(const QDBusConnection& bus);
    // Whether the desktop has a tray now, asked so that a tray that comes later can still be used
    // (TrayHostPresence::ofThisProcess(): Qt is asked only once the window system or the bus
    // shows a tray, since Qt keeps its first answer about the D-Bus tray for the process).
    static bool systemTrayAvailableNow();

    // A tray click: a plain click toggles the panel under the icon.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // Opens the panel under `iconGeometry` (under `cursor` when it is empty), or closes it when
    // it is open. A click that arrives just after the popup closed itself (the press on the icon
    // was outside the popup) leaves it closed instead of opening it again. As a window of a tray
    // entry, the panel opens on the screen of the icon (or `cursor`) where the window system
    // honours it, is never moved, and a click closes it only when it is the active window (one
    // hidden behind others is brought forward instead). As the window of a desktop without a
    // tray, the panel is only shown and brought forward.
    void togglePanel(const QRect& iconGeometry, const QPoint& cursor);
    // Opens the panel for a keyboard user (a shortcut, the tray's menu): shown where a tray click
    // would show it, made the active window, and its first control given the keyboard focus.
    // An open panel stays open and takes the focus.
    void openPanelForKeyboard();

    // The grace after the popup closes itself in which a tray click counts as the closing click.
    static constexpr std::chrono::milliseconds reopenGrace{300};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    // The watcher's StatusNotifierHostRegistered signal: a panel's tray has just registered.
    void statusNotifierHostRegistered();

private:
    QPointer<QWidget> panel_;
    Presentation presentation_;
    WindowPlacement placement_;
    std::function<bool()> trayAvailable_;
    std::function<void()> trayAdopted_;
    QTimer* lateTrayWatch_ = nullptr;
    QDBusConnection statusNotifierBus_;
    QDBusServiceWatcher* statusNotifierWatch_ = nullptr;
    bool statusNotifierHostSignalWatched_ = false;
    std::shared_ptr<platform::XEmbedTraySelection> xembedSelection_;
    bool xembedSelectionSet_ = false;
    std::unique_ptr<QAbstractNativeEventFilter> trayAnnouncementFilter_;
    Clock now_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    bool hidingOnPurpose_ = false;
    std::chrono::steady_clock::time_point closedItselfAt_{};
    bool closedItself_ = false;
    // Where the open popup hangs from: it stays there when its size changes while it is shown.
    QRect openedAtIcon_;
    QPoint openedAtCursor_;
    bool placing_ = false;

    void placePanel();
    void showTrayIcon();
    void stopWatchingForATray();
    void watchStatusNotifierHostSignal(bool watched);
    void applyPresentationFlags();
    void toggleTrayWindow(const QRect& iconGeometry, const QPoint& cursor);
};

} // namespace ulvo
