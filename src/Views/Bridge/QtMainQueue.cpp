#include "Views/Bridge/QtMainQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>

namespace ulvo {

QtMainQueue::QtMainQueue(QObject* context) : context_(context) {}

void QtMainQueue::post(std::function<void()> task) {
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

ScheduledTask QtMainQueue::postAfter(double seconds, std::function<void()> task) {
    auto state = std::make_shared<detail::ScheduledTaskState>(std::move(task));
    if (std::isinf(seconds) && seconds > 0) {
        // Never due: the handle can still cancel it and release its work.
        return ScheduledTask(state);
    }
    const double milliseconds = std::isnan(seconds) || seconds <= 0 ? 0 : std::ceil(seconds * 1000);
    const int delay = milliseconds >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(milliseconds);
    const auto run = [state] {
        if (auto work = state->take()) {
            work();
        }
    };
    // A precise timer: Qt's default for delays of 2 s and more is a coarse one, which may fire up
    // to 5 % early (an 8 s time-out ruled after 7.6 s), and a time-out must never be ruled before
    // its time. The timer is a child of the context, so it goes with it.
    const auto arm = [context = context_, delay, run] {
        auto* timer = new QTimer(context);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, context, [timer, run] {
            timer->deleteLater();
            run();
        });
        timer->start(delay);
    };
    if (isCurrent()) {
        arm();
        return ScheduledTask(state);
    }
    // A timer belongs to the context's thread: from another thread, arm it there.
    QMetaObject::invokeMethod(context_, arm, Qt::QueuedConnection);
    return ScheduledTask(state);
}

bool QtMainQueue::isCurrent() const {
    return QThread::currentThread() == context_->thread();
}

} // namespace ulvo
