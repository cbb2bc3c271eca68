/*
 * Checks the sleep made from a main queue: it ends when that queue's manual clock has covered the
 * full duration, or at once on cancellation, which must also take its timer off the queue.
 */
#include "Services/DDC/WriteQueue/DDCWriteQueueSleep.h"

#include "Foundation/ManualMainQueue.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(DDCWriteQueueSleepTest, TheDefaultSleepEndsOnTheMainQueuesClockOrEarlyWhenCancelled) {
    ManualMainQueue mainQueue;
    const auto sleep = mainQueueSleep(mainQueue);

    const auto full = sleep(0.2, CancellationToken());
    mainQueue.advance(0.19);
    EXPECT_FALSE(full.isResolved());
    mainQueue.advance(0.01);
    EXPECT_EQ(full.result(), SleepResult::elapsed);

    const CancellationToken cancellation;
    const auto cut = sleep(8, cancellation);
    mainQueue.advance(1);
    // The result is read with no further advance, so cancelling alone must answer the wait, 7 s
    // before its timer was due.
    cancellation.cancel();
    EXPECT_EQ(cut.result(), SleepResult::cancelled);
    EXPECT_EQ(mainQueue.pendingTaskCount(), 0u) << "a cancelled wait leaves no timer behind";

    const CancellationToken alreadyCancelled;
    alreadyCancelled.cancel();
    EXPECT_EQ(sleep(8, alreadyCancelled).result(), SleepResult::cancelled);
    EXPECT_EQ(mainQueue.pendingTaskCount(), 0u);
}

} // namespace
} // namespace ulvo
