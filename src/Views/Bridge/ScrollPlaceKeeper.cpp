#include "Views/Bridge/ScrollPlaceKeeper.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace ulvo {

ScrollPlaceKeeper::ScrollPlaceKeeper(QAbstractScrollArea& area, QWidget& content, std::function<bool()> paused)
    : QObject(&area), area_(area), content_(content), contentAlive_(&content), paused_(std::move(paused)) {
    QScrollBar* bar = area_.verticalScrollBar();
    lastOffset_ = bar->value();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this, bar](int offset) {
        // The page got shorter than the offset and the bar followed it: not the user's doing, and
        // the place kept from before is still the one to go back to.
        const bool followedShorterPage = offset == bar->maximum() && lastOffset_ > bar->maximum();
        lastOffset_ = offset;
        if (!keeping_ && !followedShorterPage) takePlace(true);
    });
    // The page's new length is known here, before the bar trims its offset to it.
    QObject::connect(bar, &QScrollBar::rangeChanged, this, [this] { keepPlace(); });
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        focusConnection_ =
            QObject::connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                if (now && content_.isAncestorOf(now) && shownOnPage(now)) takePlace(false);
            });
    }
    // A section can change height without changing the page's length (one grows as another
    // shrinks): the place is put back once the page has been laid out. So it is when the view
    // itself changes height (a bar taking the foot of the window).
    content_.installEventFilter(this);
    viewport_ = area_.viewport();
    viewport_->installEventFilter(this);
}

ScrollPlaceKeeper::~ScrollPlaceKeeper() {
    QObject::disconnect(focusConnection_);
    if (contentAlive_) content_.removeEventFilter(this);
    if (viewport_) viewport_->removeEventFilter(this);
}

bool ScrollPlaceKeeper::eventFilter(QObject* watched, QEvent* event) {
    const bool relaidOut = (watched == &content_ && event->type() == QEvent::LayoutRequest) ||
                           (watched == viewport_ && event->type() == QEvent::Resize);
    if (relaidOut && !keepQueued_) {
        keepQueued_ = true;
        // Measured before the layout moves anything (a view's resize event still knows its old
        // height): the focused control may have come into view since the place was taken, by a
        // layout rather than a scroll, and is then not the place's control.
        const int viewHeight = watched == viewport_ ? static_cast<QResizeEvent*>(event)->oldSize().height()
                                                    : area_.viewport()->height();
        focusWhollyInViewBefore_ = focusWhollyInView(viewHeight);
        QMetaObject::invokeMethod(
            this,
            [this] {
                keepQueued_ = false;
                keepPlace();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool ScrollPlaceKeeper::shownOnPage(const QWidget* widget) const {
    if (widget == &content_) return true;
    return widget && content_.isAncestorOf(widget) && widget->isVisibleTo(&content_);
}

void ScrollPlaceKeeper::takePlace(bool fromUserScroll) {
    if (paused_ && paused_()) return;
    QWidget* viewport = area_.viewport();
    int offset = area_.verticalScrollBar()->value();
    if (!fromUserScroll) (void)keptOffset(&offset);
    const auto inView = [&](QWidget* widget) {
        if (!shownOnPage(widget) || widget == &content_) return false;
        const QRect frame(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().intersects(frame);
    };
    // The control the user works with, while it is in view; else what stands in the middle.
    QWidget* control = focusedControl();
    if (!inView(control)) {
        const QPoint middle = content_.mapFrom(viewport, QPoint(viewport->width() / 2, viewport->height() / 2));
        control = content_.childAt(middle);
    }
    takePlaceAt(control, offset);
}

void ScrollPlaceKeeper::takePlaceAt(QWidget* control, int pageOffset) {
    anchors_.clear();
    for (QWidget* widget = control; widget && widget != &content_; widget = widget->parentWidget()) {
        if (!content_.isAncestorOf(widget)) break;
        const int top = widget->mapTo(&content_, QPoint(0, 0)).y() - pageOffset;
        anchors_.push_back({widget, top, top >= 0 && top + widget->height() <= area_.viewport()->height()});
    }
    // The page's content itself last: the offset alone, when every control of the place is gone.
    anchors_.push_back({&content_, -pageOffset, false});
}

QWidget* ScrollPlaceKeeper::focusedControl() const {
    // The window's own focus, active or not: a window that is not active (a dialog over it has
    // just closed, the window manager has yet to hand it back) gives it back when it is active.
    QWidget* control = content_.window()->focusWidget();
    return shownOnPage(control) && control != &content_ ? control : nullptr;
}

QWidget* ScrollPlaceKeeper::focusWhollyInView(int viewHeight) const {
    QWidget* control = focusedControl();
    if (!control || viewHeight <= 0) return nullptr;
    const int top = control->mapTo(area_.viewport(), QPoint(0, 0)).y();
    return top >= 0 && top + control->height() <= viewHeight ? control : nullptr;
}

int ScrollPlaceKeeper::keepingFocusInView(int offset) const {
    // The place is the control the user works with: where the view got shorter than the spot it
    // stood at (a bar now takes the foot of the window), it stood below the view's edge, and the
    // keyboard went on out of sight. Taken wholly in view, it stays so, moved no further than that
    // needs; one the user left partly out of view stays where it was.
    QWidget* control = nullptr;
    if (!anchors_.empty() && anchors_.front().widget && anchors_.front().whollyInView) control = anchors_.front().widget;
    // Or the focused control that stood wholly in view just before this layout.
    QWidget* focused = focusedControl();
    if (control != focused) control = focusWhollyInViewBefore_.data();
    if (!control || control != focused) return offset;
    const int top = control->mapTo(&content_, QPoint(0, 0)).y();
    const int height = area_.viewport()->height();
    if (control->height() >= height) return top;
    return std::clamp(offset, top + control->height() - height, top);
}

bool ScrollPlaceKeeper::keptOffset(int* offset) const {
    for (const auto& anchor : anchors_) {
        if (!shownOnPage(anchor.widget)) continue;
        *offset = anchor.widget->mapTo(&content_, QPoint(0, 0)).y() - anchor.top;
        return true;
    }
    return false;
}

void ScrollPlaceKeeper::keepPlace() {
    if (keeping_ || (paused_ && paused_())) return;
    int wanted = 0;
    if (!keptOffset(&wanted)) return;
    wanted = keepingFocusInView(wanted);
    QScrollBar* bar = area_.verticalScrollBar();
    const int offset = std::clamp(wanted, bar->minimum(), bar->maximum());
    if (offset == bar->value()) return;
    keeping_ = true;
    bar->setValue(offset);
    keeping_ = false;
}

} // namespace ulvo
