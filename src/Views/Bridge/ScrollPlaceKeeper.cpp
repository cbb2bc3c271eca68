#include "Views/Bridge/ScrollPlaceKeeper.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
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
    // shrinks): the place is put back once the page has been laid out.
    content_.installEventFilter(this);
}

ScrollPlaceKeeper::~ScrollPlaceKeeper() {
    QObject::disconnect(focusConnection_);
    if (contentAlive_) content_.removeEventFilter(this);
}

bool ScrollPlaceKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &content_ && event->type() == QEvent::LayoutRequest && !keepQueued_) {
        keepQueued_ = true;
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
    QWidget* control = QApplication::focusWidget();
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
        anchors_.push_back({widget, widget->mapTo(&content_, QPoint(0, 0)).y() - pageOffset});
    }
    // The page's content itself last: the offset alone, when every control of the place is gone.
    anchors_.push_back({&content_, -pageOffset});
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
    QScrollBar* bar = area_.verticalScrollBar();
    const int offset = std::clamp(wanted, bar->minimum(), bar->maximum());
    if (offset == bar->value()) return;
    keeping_ = true;
    bar->setValue(offset);
    keeping_ = false;
}

} // namespace ulvo
