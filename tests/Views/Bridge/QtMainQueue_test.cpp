/*
 * Checks that tasks handed to the main queue, at once or after a delay, run on the main thread's
 * event loop whichever thread posts them. The tests post first and then run the loop until a flag
 * or a result shows that the work is done, so nothing runs while they are still setting up.
 * Delayed work is also checked from the outside, by asking Qt's event dispatcher which timers it
 * holds for the application's child objects.
 */
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Views/Bridge/QtMainQueue.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds, with a safety limit of real time for a failing test.
void runEventLoopUntil(QCoreApplication& application, const std::function<bool()>& done) {
    // The loop ends the same way whether the condition held or the limit passed, so callers have
    // to check their result afterwards.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &application, &QCoreApplication::quit);
    guard.start(5000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (done()) application.quit();
    });
    // An interval of 0 fires whenever the loop has no other events waiting, so the condition is
    // tested again without delay.
    poll.start(0);
    application.exec();
}

class QtMainQueueTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    QtMainQueue queue{&application};
};

TEST_F(QtMainQueueTest, TasksPostedFromAnotherThreadRunOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread poster([&] {
        EXPECT_FALSE(queue.isCurrent());
        for (int index = 0; index < 3; ++index) {
            // The index is copied because the loop variable is gone when the task runs. The
            // vectors are captured by reference and touched on the main thread alone, after the
            // poster has been joined.
            queue.post([&, index] {
                order.push_back(index);
                onMain.push_back(queue.isCurrent());
            });
        }
    });
    poster.join();
    runEventLoopUntil(application, [&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST_F(QtMainQueueTest, ACancelledDelayedTaskNeverRunsAndTheOthersDo) {
    bool cancelledRan = false;
    bool laterRan = false;
    const auto cancelled = queue.postAfter(0.01, [&] { cancelledRan = true; });
    // Due 10 ms after the cancelled task, so by the time this one has run the other would have had
    // its turn. The returned handle is dropped at once, which must not cancel the task.
    std::thread poster([&] { queue.postAfter(0.02, [&] { laterRan = true; }); });
    poster.join();
    EXPECT_TRUE(cancelled.cancel());
    runEventLoopUntil(application, [&] { return laterRan; });
    EXPECT_TRUE(laterRan);
    EXPECT_FALSE(cancelledRan);
}

// The timers the event loop was asked to run for the queue's delayed work, by interval.
std::vector<QAbstractEventDispatcher::TimerInfo> queueTimersWithInterval(QCoreApplication& application,
                                                                         int milliseconds) {
    std::vector<QAbstractEventDispatcher::TimerInfo> found;
    auto* dispatcher = QAbstractEventDispatcher::instance(application.thread());
    // Finds timers that are children of the application, at any depth. The local timers of
    // runEventLoopUntil have no parent and are not counted.
    for (auto* timer : application.findChildren<QTimer*>()) {
        for (const auto& info : dispatcher->registeredTimers(timer)) {
            if (info.interval == milliseconds) found.push_back(info);
        }
    }
    return found;
}

TEST_F(QtMainQueueTest, LongDelaysRunOnPreciseTimersSoATimeOutIsNeverRuledEarly) {
    // Qt's coarse timers (its default from 2 s on) may fire 5 % early; the event loop must be
    // asked for precise ones, whichever thread asks and however long the delay.
    struct DelayCase {
        double seconds;
        bool fromAnotherThread;
    };
    for (const auto& delayCase : {DelayCase{8.0, false}, DelayCase{8.0, true}, DelayCase{20.0, false},
                                  DelayCase{2.5, true}, DelayCase{0.2, false}}) {
        const int milliseconds = static_cast<int>(delayCase.seconds * 1000);
        // 8 s comes twice in the list, so the count is compared with the one before posting, in
        // case the cancelled timer of the first round is still registered.
        const auto before = queueTimersWithInterval(application, milliseconds).size();
        ScheduledTask task;
        if (delayCase.fromAnotherThread) {
            std::thread poster([&] { task = queue.postAfter(delayCase.seconds, [] {}); });
            poster.join();
            // A post from another thread gets its timer once the main thread has handled its
            // events.
            QCoreApplication::processEvents();
        } else {
            task = queue.postAfter(delayCase.seconds, [] {});
        }
        const auto timers = queueTimersWithInterval(application, milliseconds);
        ASSERT_EQ(timers.size(), before + 1) << delayCase.seconds << " s";
        for (const auto& timer : timers) {
            EXPECT_EQ(timer.timerType, Qt::PreciseTimer) << delayCase.seconds << " s";
        }
        task.cancel();
    }
}

TEST_F(QtMainQueueTest, ADelayedTaskRunsNoSoonerThanAskedAndLeavesNoTimerBehind) {
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 ranAfter = -1;
    queue.postAfter(0.05, [&] { ranAfter = elapsed.elapsed(); });
    runEventLoopUntil(application, [&] { return ranAfter >= 0; });
    EXPECT_GE(ranAfter, 50);
    // An object passed to deleteLater goes when its deferred delete event is delivered, and the
    // loop may have quit before that. Delivering these events here lets the count show what is
    // really left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(queueTimersWithInterval(application, 50).empty());
}

} // namespace
} // namespace ulvo::test
