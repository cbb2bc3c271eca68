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
    if (isCurrent()) {
        QTimer::singleShot(delay, context_, run);
        return ScheduledTask(state);
    }
    // A timer belongs to the context's thread: from another thread, arm it there.
    QMetaObject::invokeMethod(
        context_, [context = context_, delay, run] { QTimer::singleShot(delay, context, run); }, Qt::QueuedConnection);
    return ScheduledTask(state);
}

bool QtMainQueue::isCurrent() const {
    return QThread::currentThread() == context_->thread();
}

} // namespace ulvo
