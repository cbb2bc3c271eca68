#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSystemTrayIcon>
#include <chrono>
#include <functional>

class QWidget;

namespace ulvo {

// Where the tray panel opens: centred under the tray icon (or under the pointer when the tray
// gives no icon geometry), above it when the icon sits in the lower half of the screen, and kept
// inside `available` (the screen's area without the desktop's panels).
QPoint menuPanelPopupOrigin(const QRect& iconGeometry, const QPoint& cursor, const QSize& panelSize,
                            const QRect& available);

// The application's tray entry: a tray icon with the glyph that opens and closes the panel as a
// frameless popup under it. Where the desktop has no system tray (a bare X server), the panel is
// shown as an ordinary window instead, so the application stays usable. Main thread only; the
// panel must outlive this object.
class QuillaneMenuBarExtra final : public QObject {
    Q_OBJECT
public:
    enum class Presentation { trayPopup, window };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `systemTrayAvailable` is normally QSystemTrayIcon::isSystemTrayAvailable(); `now` times the
    // click that closes the popup from outside (default: the steady clock).
    QuillaneMenuBarExtra(QWidget& panel, bool systemTrayAvailable, Clock now = {}, QObject* parent = nullptr);
    ~QuillaneMenuBarExtra() override;

    Presentation presentation() const { return presentation_; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }

    // Shows the tray icon, or the panel as a window where there is no tray.
    void install();

    // A tray click: a plain click toggles the panel under the icon.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // Opens the panel under `iconGeometry` (under `cursor` when it is empty), or closes it when
    // it is open. A click that arrives just after the popup closed itself (the press on the icon
    // was outside the popup) leaves it closed instead of opening it again. As a window, the panel
    // is only shown and brought forward.
    void togglePanel(const QRect& iconGeometry, const QPoint& cursor);

    // The grace after the popup closes itself in which a tray click counts as the closing click.
    static constexpr std::chrono::milliseconds reopenGrace{300};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> panel_;
    Presentation presentation_;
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
};

} // namespace ulvo
