/*
 * Works out where windows may lie and keeps them there. Functions on plain rectangles place
 * remembered, new and open windows against a list of screen areas, and two objects apply the
 * results. One tracks windows and, once a burst of screen changes has settled, brings those that
 * stick out back onto a screen. The other restores a window's frame from the settings when it is
 * attached, then stores it when the window hides, when a move or resize settles and when the
 * application quits.
 */
#include "App/Interface/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "Platform/SettingsSuite.h"

namespace ulvo {

namespace {

// How much of the frame's top edge must lie on a screen for the user to reach and drag it.
constexpr int reachableTopEdgeWidth = 48;
constexpr int reachableTopEdgeHeight = 8;
// How long a frame must stay put after a move or resize before it is stored.
constexpr int settleDelayMilliseconds = 600;

// A single screen must show enough of the strip along the frame's top, or all of it when the frame
// is smaller than the limits. A frame 400 wide at x = -360 shares 40 pixels with a screen starting
// at 0 and fails; at -352 it shares 48 and passes.
bool topEdgeReachable(const QRect& frame, const QList<QRect>& screens) {
    const QRect topEdge(frame.left(), frame.top(), frame.width(), reachableTopEdgeHeight);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect shared = screen.intersected(topEdge);
        return shared.width() >= std::min(reachableTopEdgeWidth, frame.width()) &&
               shared.height() >= std::min(reachableTopEdgeHeight, frame.height());
    });
}

// Accepts only a dictionary with all four integers in range and a positive size; anything else
// counts as no saved frame.
std::optional<QRect> frameFromValue(const platform::SettingsValue& value) {
    const auto* fields = value.getIf<platform::SettingsValue::Dictionary>();
    if (!fields) return std::nullopt;
    const auto number = [fields](const char* name) -> std::optional<int> {
        const auto found = fields->find(name);
        if (found == fields->end()) return std::nullopt;
        const auto* integer = found->second.getIf<std::int64_t>();
        // The bound keeps the narrowing to int lossless and leaves room for the edge sums in
        // QRect, which reach two million at most.
        if (!integer || *integer < -1'000'000 || *integer > 1'000'000) return std::nullopt;
        return static_cast<int>(*integer);
    };
    const auto x = number("x"), y = number("y"), width = number("width"), height = number("height");
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

platform::SettingsValue valueFromFrame(const QRect& frame) {
    platform::SettingsValue::Dictionary fields;
    fields.emplace("x", platform::SettingsValue(static_cast<std::int64_t>(frame.x())));
    fields.emplace("y", platform::SettingsValue(static_cast<std::int64_t>(frame.y())));
    fields.emplace("width", platform::SettingsValue(static_cast<std::int64_t>(frame.width())));
    fields.emplace("height", platform::SettingsValue(static_cast<std::int64_t>(frame.height())));
    return platform::SettingsValue(std::move(fields));
}

// The screen that holds most of `frame`, or the one whose centre is nearest when it lies on none.
// `screens` is not empty.
const QRect& homeScreenOf(const QRect& frame, const QList<QRect>& screens) {
    // The result points into `screens`, so the list must outlive its use. Areas are compared
    // strictly, so when two screens share equally the earlier one wins.
    const QRect* home = nullptr;
    long long mostShared = 0;
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(frame);
        const long long area = shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
        if (area > mostShared) {
            mostShared = area;
            home = &screen;
        }
    }
    if (home) return *home;
    // Reached only when no screen overlaps the frame. Squared distances order the screens just as
    // real ones would, and -1 marks that none has been measured yet.
    long long nearest = -1;
    for (const QRect& screen : screens) {
        const QPoint apart = screen.center() - frame.center();
        const long long distance =
            static_cast<long long>(apart.x()) * apart.x() + static_cast<long long>(apart.y()) * apart.y();
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            home = &screen;
        }
    }
    return *home;
}

// `frame` shrunk to `screen` when larger and moved as little as needed to lie wholly on it.
QRect frameWhollyOn(const QRect& frame, const QRect& screen) {
    // The size is bounded first because std::clamp needs its lower limit not to exceed the upper
    // one. On a screen from 0 to 1920, a frame 800 wide may start between 0 and 1120, so one at
    // 1500 moves to 1120 and one at 300 stays.
    QRect placed(frame.topLeft(), frame.size().boundedTo(screen.size()));
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.left() + screen.width() - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.top() + screen.height() - placed.height()));
    return placed;
}

} // namespace

QList<QRect> availableScreenAreas() {
    QList<QRect> areas;
    // The primary screen goes first because the placement functions fall back to the front of the
    // list.
    if (QScreen* primary = QGuiApplication::primaryScreen()) areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) areas.append(screen->availableGeometry());
    }
    return areas;
}

std::optional<QRect> placeRememberedWindowFrame(const QRect& saved, const QList<QRect>& screens) {
    if (screens.isEmpty() || saved.isEmpty()) return std::nullopt;
    // A frame that can still be grabbed keeps its position even when part of it lies off the
    // screen; only its size is limited.
    if (topEdgeReachable(saved, screens)) {
        // Shrink to the screen under the top edge's middle (or the first it touches).
        QRect home = screens.front();
        for (const QRect& screen : screens) {
            if (screen.contains(QPoint(saved.center().x(), saved.top()))) {
                home = screen;
                break;
            }
        }
        QRect placed = saved;
        placed.setWidth(std::min(saved.width(), home.width()));
        placed.setHeight(std::min(saved.height(), home.height()));
        return placed;
    }
    // Out of reach, so the saved position is dropped and the frame is centred: 800 x 600 on a 1920
    // x 1080 area at the origin lands at (560, 240).
    const QRect primary = screens.front();
    QRect placed(QPoint(0, 0), saved.size().boundedTo(primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}

QRect keepWindowFrameOnScreen(const QRect& frame, const QList<QRect>& screens) {
    // Handing the frame back unchanged makes keepInside() see nothing to move.
    if (screens.isEmpty() || frame.isEmpty()) return frame;
    return frameWhollyOn(frame, homeScreenOf(frame, screens));
}

std::optional<QRect> placeNewWindowFrame(const QSize& size, const std::optional<QRect>& owner,
                                         const QList<QRect>& screens) {
    if (screens.isEmpty() || size.isEmpty()) return std::nullopt;
    QRect placed(QPoint(0, 0), size);
    if (owner && !owner->isEmpty()) {
        // On the owner's screen, whichever screen the centred frame would reach furthest into.
        placed.moveCenter(owner->center());
        // The result can be smaller than `size`, since a frame larger than the screen is shrunk to
        // it.
        return frameWhollyOn(placed, homeScreenOf(*owner, screens));
    }
    placed.moveCenter(screens.front().center());
    return frameWhollyOn(placed, screens.front());
}

WindowsOnScreenKeeper::WindowsOnScreenKeeper(QObject* parent) : QObject(parent) {
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    // A mode switch reports the screen's geometry and then its available area (and the panels
    // move after it): the windows are placed once, after the last of them.
    settle_->setInterval(100);
    connect(settle_, &QTimer::timeout, this, [this] { keepInside(availableScreenAreas()); });
    // Without a GUI application no screen signal is connected, and keepInside() runs only when
    // called directly.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            screensChanged();
        });
        connect(application, &QGuiApplication::screenRemoved, this, [this](QScreen*) { screensChanged(); });
        connect(application, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { screensChanged(); });
    }
}

void WindowsOnScreenKeeper::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { screensChanged(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this](const QRect&) { screensChanged(); });
}

void WindowsOnScreenKeeper::screensChanged() {
    // Starting a running timer begins its interval again, so only the last signal of a burst leads
    // to a placement.
    settle_->start();
}

void WindowsOnScreenKeeper::track(QWidget& window) {
    windows_.emplace_back(&window);
}

int WindowsOnScreenKeeper::keepInside(const QList<QRect>& screens) {
    int moved = 0;
    if (screens.isEmpty()) return moved;
    // Windows destroyed since the last pass leave null pointers; they go first because the loop
    // dereferences each entry unchecked.
    std::erase_if(windows_, [](const QPointer<QWidget>& window) { return window.isNull(); });
    for (const auto& window : windows_) {
        if (!window->isVisible() || window->isMinimized() || window->isFullScreen()) continue;
        const QRect frame = window->frameGeometry();
        const QRect kept = keepWindowFrameOnScreen(frame, screens);
        if (kept == frame) continue;
        // The frame around the window (title bar, borders) keeps its size.
        const QSize decoration = frame.size() - window->size();
        // A 1400 x 900 frame around a 1390 x 860 window has 10 x 40 of decoration; cut to 1280 x
        // 720, it leaves 1270 x 680 for the window. The window's own minimum and maximum override
        // that fit.
        const QSize size =
            (kept.size() - decoration).expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
        if (size != window->size()) window->resize(size);
        window->move(kept.topLeft());
        ++moved;
    }
    return moved;
}

WindowPlacementMemory* WindowPlacementMemory::attach(QWidget& window, std::string key,
                                                     std::shared_ptr<platform::SettingsSuite> defaults, Sizing sizing) {
    // The new object is a child of `window` and is deleted with it, so the caller need not keep
    // the pointer.
    return new WindowPlacementMemory(window, std::move(key), std::move(defaults), sizing);
}

WindowPlacementMemory::WindowPlacementMemory(QWidget& window, std::string key,
                                             std::shared_ptr<platform::SettingsSuite> defaults, Sizing sizing)
    : QObject(&window), window_(window), key_(std::move(key)), defaults_(std::move(defaults)), sizing_(sizing) {
    // Runs before the event filter is installed, so the move and resize made here do not start the
    // settle timer, which does not exist yet.
    restore();
    // Moving or resizing stores the frame once the user has let go, so a run that ends without
    // quitting (a crash, a killed session) still remembers it.
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(settleDelayMilliseconds);
    connect(settleTimer_, &QTimer::timeout, this, [this] {
        if (window_.isVisible()) store();
    });
    window_.installEventFilter(this);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            // Covers a move whose settle delay has not run out at quitting. A hidden window is
            // skipped, as hiding has its own store.
            if (window_.isVisible()) store();
        });
    }
}

void WindowPlacementMemory::restore() {
    if (!defaults_) return;
    const auto read = defaults_->value(key_);
    if (!read.value) return;
    const auto saved = frameFromValue(*read.value);
    if (!saved) return;
    // Records what the settings hold, not the adjusted placement, so a frame that had to be moved
    // differs from it and is written at the next store.
    storedFrame_ = saved;
    const auto placed = placeRememberedWindowFrame(*saved, availableScreenAreas());
    if (!placed) return;
    // Otherwise the window keeps its own size and only the position is taken over.
    if (sizing_ == Sizing::sizeAndPosition) {
        window_.resize(placed->size());
    }
    window_.move(placed->topLeft());
    restoredFrame_ = true;
}

void WindowPlacementMemory::store() {
    if (!defaults_) return;
    // The frame's position, as `move` takes it back, and the window's own size.
    const QRect frame(window_.pos(), window_.size());
    // An empty optional equals no frame, so the first store without a saved value writes.
    if (storedFrame_ == frame) return;
    // Only a successful write is remembered; after a failure the same frame is tried again at the
    // next store.
    if (defaults_->setValue(key_, valueFromFrame(frame)).succeeded()) storedFrame_ = frame;
}

bool WindowPlacementMemory::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    // Minimised, maximised and full-screen geometry is not stored from here, so the last ordinary
    // frame stays remembered.
    const bool ordinaryFrame = !window_.isMinimized() && !window_.isMaximized() && !window_.isFullScreen();
    if (event->type() == QEvent::Hide && ordinaryFrame) {
        // The store below covers any pending change, so the timer is no longer needed.
        settleTimer_->stop();
        store();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && window_.isVisible() &&
               ordinaryFrame) {
        // Each further event restarts the delay, so a long drag leads to one write after it stops.
        // Moves made while the window is hidden do not count.
        settleTimer_->start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo
