#include <QCoreApplication>
#include <QTimer>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Views/Bridge/QtMainQueue.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds, with a safety limit of real time for a failing test.
void runEventLoopUntil(QCoreApplication& application, const std::function<bool()>& done) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &application, &QCoreApplication::quit);
    guard.start(5000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (done()) application.quit();
    });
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
    std::thread poster([&] { queue.postAfter(0.02, [&] { laterRan = true; }); });
    poster.join();
    EXPECT_TRUE(cancelled.cancel());
    runEventLoopUntil(application, [&] { return laterRan; });
    EXPECT_TRUE(laterRan);
    EXPECT_FALSE(cancelledRan);
}

} // namespace
} // namespace ulvo::test
