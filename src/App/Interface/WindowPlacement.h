#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScreen;
class QTimer;
class QWidget;

namespace ulvo {

namespace platform {
class SettingsSuite;
}

// Where a remembered window frame `saved` may go on the screens whose available areas are
// `screens` (the primary one first): where it was, when enough of its top edge (where the
// window manager puts the title bar) lies on one of them to take hold of it; otherwise centred
// on the primary screen. The size shrinks to fit the screen it lands on. Nothing when there is
// no screen or the saved frame is empty.
std::optional<QRect> placeRememberedWindowFrame(const QRect& saved, const QList<QRect>& screens);

// The available areas (less panels and docks) of the screens there are now, the primary one first.
QList<QRect> availableScreenAreas();

// `frame` moved as little as needed to lie wholly on the screen (available area, of `screens`) that
// holds most of it, or the nearest one when it lies on none, and shrunk to that screen when larger:
// nothing of a window that opens or grows there goes under a panel or off the edge. Unchanged
// without a screen.
QRect keepWindowFrameOnScreen(const QRect& frame, const QList<QRect>& screens);

// Where a window whose frame is `size` opens when it has no place of its own yet: centred on the
// frame `owner` of the window it belongs with (when that one is shown), on the screen that holds
// most of the owner, else centred on the primary screen (`screens`, the primary one first); and
// kept wholly on that screen. Nothing when there is no screen.
std::optional<QRect> placeNewWindowFrame(const QSize& size, const std::optional<QRect>& owner,
                                         const QList<QRect>& screens);

// Keeps the application's shown windows on the screens when the screens change (a mode switch that
// makes a screen smaller, a screen that goes away, a panel that grows): a window left partly off
// every screen moves back, as little as needed, onto the one that holds most of it, and shrinks
// to it when larger (`keepWindowFrameOnScreen`). Windows wholly on a screen are left where they
// are. The screens are looked at once the burst of changes the window system reports is over.
// Main thread only; a child of the object that owns the windows.
class WindowsOnScreenKeeper final : public QObject {
public:
    explicit WindowsOnScreenKeeper(QObject* parent);

    // Keeps `window` on the screens from now on; it may go away before the keeper.
    void track(QWidget& window);
    // Moves each tracked window that is shown back onto `screens` (available areas, the primary
    // one first) where it does not lie wholly on one of them; the number of windows moved.
    int keepInside(const QList<QRect>& screens);

private:
    void watch(QScreen* screen);
    void screensChanged();

    std::vector<QPointer<QWidget>> windows_;
    QTimer* settle_ = nullptr;
};

// Remembers a window's frame across runs in the settings suite under `key`: the saved frame is
// put back (placed by `placeRememberedWindowFrame` on the screens there are now) when the
// memory is attached, before the window is first shown, and the frame is stored again each time
// the window is hidden or closed, shortly after it was moved or resized, and when the application
// quits. A window whose size is its own (`Sizing::positionOnly`) gets back only its position.
// Unreadable or damaged values are ignored; the window then opens where it would have. Main
// thread only; it is a child of the window and lives as long as it.
class WindowPlacementMemory final : public QObject {
    Q_OBJECT
public:
    enum class Sizing { sizeAndPosition, positionOnly };

    static WindowPlacementMemory* attach(QWidget& window, std::string key,
                                         std::shared_ptr<platform::SettingsSuite> defaults, Sizing sizing);

    // Stores the window's frame now, unless it is the frame stored there already (as read back or
    // last stored by this memory): rewriting the suite costs as much as the whole suite is large.
    void store();
    // Whether a remembered frame was put back when the memory was attached.
    bool restoredFrame() const { return restoredFrame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacementMemory(QWidget& window, std::string key, std::shared_ptr<platform::SettingsSuite> defaults,
                          Sizing sizing);
    void restore();

    QWidget& window_;
    std::string key_;
    std::shared_ptr<platform::SettingsSuite> defaults_;
    Sizing sizing_;
    QTimer* settleTimer_ = nullptr;
    bool restoredFrame_ = false;
    // The frame known to be stored under the key (as read when attached, or as last stored).
    std::optional<QRect> storedFrame_;
};

} // namespace ulvo
