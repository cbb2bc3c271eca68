#include "Views/Components/Reveal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace ulvo {

namespace {

// The room left between what is revealed and the edge of the visible area.
constexpr int revealMargin = 12;
// How long a reveal follows what it revealed while that still grows.
constexpr int revealFollowMilliseconds = 1000;
// Nested layouts settle one level per pass of posted layout requests.
constexpr int revealLayoutPasses = 4;

QScrollArea* revealingScrollArea(QWidget& opened) {
    for (QWidget* holder = opened.parentWidget(); holder; holder = holder->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(holder);
        if (area && area->widget() && area->widget()->isAncestorOf(&opened)) return area;
    }
    return nullptr;
}

// One reveal: owned by the widget it reveals, gone after its time or the user's own scroll.
class OpenedWidgetReveal final : public QObject {
public:
    // Found by this name among the children of the widget it reveals.
    static inline const QString name = QStringLiteral("ulvoOpenedWidgetReveal");

    OpenedWidgetReveal(QWidget& opened, QScrollArea& area) : QObject(&opened), opened_(&opened), area_(&area) {
        setObjectName(name);
        QScrollBar* bar = area.verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this] { reveal(); });
        connect(bar, &QScrollBar::actionTriggered, this, [this] { finish(); });
        opened.installEventFilter(this);
        QTimer::singleShot(revealFollowMilliseconds, this, [this] { finish(); });
        QMetaObject::invokeMethod(
            this, [this] { reveal(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == opened_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            QMetaObject::invokeMethod(
                this, [this] { reveal(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish() {
        if (finished_) return;
        finished_ = true;
        if (opened_) opened_->removeEventFilter(this);
        deleteLater();
    }

    void reveal() {
        if (finished_ || !opened_ || !area_ || !area_->widget() || !opened_->isVisibleTo(area_->widget())) return;
        for (int pass = 0; pass < revealLayoutPasses; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = area_->verticalScrollBar();
        const int visibleTop = bar->value();
        const int visibleHeight = area_->viewport()->height();
        const int top = opened_->mapTo(area_->widget(), QPoint(0, 0)).y() - revealMargin;
        const int bottom = top + opened_->height() + 2 * revealMargin;
        int target = visibleTop;
        if (bottom - top > visibleHeight) {
            target = top;
        } else if (bottom > visibleTop + visibleHeight) {
            target = bottom - visibleHeight;
        } else if (top < visibleTop) {
            target = top;
        }
        if (target != visibleTop) bar->setValue(target);
    }

    QPointer<QWidget> opened_;
    QPointer<QScrollArea> area_;
    bool finished_ = false;
};

} // namespace

void revealOpenedWidget(QWidget& opened) {
    QScrollArea* area = revealingScrollArea(opened);
    if (!area) return;
    // A newer reveal of the same widget takes over.
    for (QObject* earlier : opened.findChildren<QObject*>(OpenedWidgetReveal::name, Qt::FindDirectChildrenOnly))
        delete earlier;
    new OpenedWidgetReveal(opened, *area);
}

} // namespace ulvo
