/*
 * Drives the write queue on virtual time to show what becomes of a display's lane once a write has
 * timed out. Tests submit requests, move time on with advance, and answer writes by their index in
 * the writer's list with confirm or answer. The lane is then probed in two ways: accepts submits a
 * fresh write, and waitUntilUnblocked gives a pending answer whose time answeredAt records. A
 * successful accepts leaves its write on the wire, so it changes the lane it probes and the order
 * of calls matters.
 */
#include "DDCWriteQueueHarness.h"

#include <gtest/gtest.h>

namespace ulvo::test::writequeue {
namespace {

class DDCWriteQueueSettlingTest : public DDCWriteQueueTest {
protected:
    // The virtual time at which `waiter` is answered, once it is.
    std::shared_ptr<std::optional<double>> answeredAt(const PendingResult<DDCDisplayUnblockResult>& waiter) {
        // Shared between the caller and the callback, since the answer may come long after this
        // helper has returned. Until then the optional stays empty, which tells "not answered"
        // apart from an answer at time 0.
        auto time = std::make_shared<std::optional<double>>();
        waiter.onResolved([this, time](DDCDisplayUnblockResult) { *time = elapsed(); });
        return time;
    }

    // Whether a new write for the display's lane is accepted now; an accepted one is left on the
    // wire.
    bool accepts(DisplayID displayID) {
        // Taken before the submit so that a write that starts can be told from one that is merely
        // queued. Behind another write the count would not grow and the check below would fail, so
        // expect true only on an idle lane.
        const auto before = writer->writes.size();
        const auto result = submit(makeRequest(displayID, DDCVCPCode::redGain, 1));
        if (summary(result) == settlingText) {
            return false;
        }
        EXPECT_EQ(writer->writes.size(), before + 1) << "an accepted write on an idle lane starts at once";
        return true;
    }
};

TEST_F(DDCWriteQueueSettlingTest, AWriteThatOutlivesTheLimitBlocksItsLaneUntilItComesBack) {
    const auto onWire = submit(makeRequest(1, brightness, 10));
    // These two queue behind the brightness write on display 1's lane, so the time-out must also
    // refuse work that never reached the writer.
    const auto waitingContrast = submit(makeRequest(1, contrast, 20));
    const auto waitingVolume = submit(makeRequest(1, volume, 30));
    ASSERT_EQ(writer->writes.size(), 1u);

    advance(writeTimeout - 0.001);
    EXPECT_EQ(summary(onWire), "pending");
    EXPECT_EQ(summary(waitingContrast), "pending");
    advance(0.001);
    EXPECT_EQ(summary(onWire), timeoutText);
    EXPECT_EQ(summary(waitingContrast), settlingText);
    EXPECT_EQ(summary(waitingVolume), settlingText);
    EXPECT_FALSE(writer->writes[0].cancellation.isCancelled()) << "a write on the wire is abandoned, never cancelled";

    const auto waiter = waitUntilUnblocked(1);
    const auto unblockedAt = answeredAt(waiter);
    EXPECT_FALSE(accepts(1));
    const auto otherDisplay = submit(makeRequest(2, brightness, 40));
    ASSERT_EQ(writer->writes.size(), 2u);
    confirm(1);
    EXPECT_EQ(summary(otherDisplay), "applied 40/100") << "other lanes go on";

    // Time is now 4 + 8 + 1 = 13 s, past the settling period that began at 4 s. The lane stays
    // shut because write 0 still has no answer.
    advance(settlingTimeout + 1);
    EXPECT_FALSE(waiter.isResolved()) << "the settling period ends, the abandoned write is still out";
    EXPECT_FALSE(accepts(1));

    // At 13 + 7 = 20 s the late answer itself opens the lane, not a timer, hence the 20 expected
    // for the waiter.
    advance(7);
    confirm(0);
    EXPECT_EQ(waiter.result(), DDCDisplayUnblockResult::unblocked);
    ASSERT_TRUE(unblockedAt->has_value());
    EXPECT_NEAR(**unblockedAt, 20, 1e-6);
    EXPECT_EQ(summary(onWire), timeoutText) << "the late read-back reaches no caller";
    EXPECT_TRUE(accepts(1));
}

TEST_F(DDCWriteQueueSettlingTest, AnAbandonedWriteThatComesBackEarlyFreesItsLaneAtOnce) {
    const auto onWire = submit(makeRequest(1, brightness, 10));
    advance(writeTimeout);
    EXPECT_EQ(summary(onWire), timeoutText);
    const auto waiter = waitUntilUnblocked(1);

    // At 5 s, one second into the settling period, a plain transport error counts as the write
    // coming back just as a success would.
    advance(1);
    answer(0, DDCControllerError::transport("DDC 응답이 없습니다."));
    EXPECT_EQ(waiter.result(), DDCDisplayUnblockResult::unblocked) << "whatever the abandoned write's result";
    EXPECT_TRUE(accepts(1));
}

TEST_F(DDCWriteQueueSettlingTest, TheWritersOwnTimeOutBlocksTheLaneForExactlyTheSettlingPeriod) {
    const auto onWire = submit(makeRequest(1, brightness, 10));
    const auto waiting = submit(makeRequest(1, contrast, 20));
    advance(1);
    // The writer reports the time-out at 1 s, well before the queue's own limit of 4 s. The block
    // is measured from this answer, so it ends at 1 + 8 = 9 s.
    answer(0, DDCControllerError::operationTimedOut());
    EXPECT_EQ(summary(onWire), timeoutText);
    EXPECT_EQ(summary(waiting), settlingText);
    const auto waiter = waitUntilUnblocked(1);
    const auto unblockedAt = answeredAt(waiter);

    advance(settlingTimeout - 0.001);
    EXPECT_FALSE(accepts(1));
    EXPECT_FALSE(waiter.isResolved());
    // Steps from 8.999 s to 9.009 s. The recorded time must still be 9 s, when the period ended,
    // not the moment at which advance stops.
    advance(0.01);
    ASSERT_TRUE(unblockedAt->has_value());
    EXPECT_NEAR(**unblockedAt, 1 + settlingTimeout, 1e-6);
    EXPECT_TRUE(accepts(1));
}

TEST_F(DDCWriteQueueSettlingTest, ALateTimerOfAnEarlierSettlingPeriodChangesNothing) {
    // First period: the queue's limit at 4 s, its timer due at 12 s; the write comes back at 5 s.
    submit(makeRequest(1, brightness, 10));
    advance(writeTimeout + 1);
    confirm(0);
    ASSERT_TRUE(accepts(1));

    // Second period: the writer's own time-out at 6 s, due to end at 14 s.
    advance(1);
    answer(1, DDCControllerError::operationTimedOut());
    const auto waiter = waitUntilUnblocked(1);
    const auto unblockedAt = answeredAt(waiter);

    // Now at 12.001 s, just past the first timer's due time and well short of 14 s. A timer that
    // ended whatever period was running would open the lane here.
    advance(6 + 0.001);
    EXPECT_FALSE(waiter.isResolved()) << "the first period's timer has fired and must leave the second alone";
    EXPECT_FALSE(accepts(1));
    advance(2);
    ASSERT_TRUE(unblockedAt->has_value());
    EXPECT_NEAR(**unblockedAt, 14, 1e-6);
    EXPECT_TRUE(accepts(1));
}

TEST_F(DDCWriteQueueSettlingTest, AWriteAnsweredInTimeLeavesNoTimeOutBehind) {
    const auto first = submit(makeRequest(1, brightness, 10));
    // Answered at 3.9 s; the next step goes to 4.9 s, past the 4 s limit, where a leftover limit
    // timer would have shut the lane.
    advance(writeTimeout - 0.1);
    confirm(0);
    EXPECT_EQ(summary(first), "applied 10/100");
    advance(1);
    EXPECT_TRUE(accepts(1));
    EXPECT_EQ(waitUntilUnblocked(1).result(), DDCDisplayUnblockResult::unblocked);
}

TEST_F(DDCWriteQueueSettlingTest, AFreeLaneIsReportedAtOnceAndOnlyTheBlockedConnectionWaits) {
    const DDCConnectionToken blocked{7, 1};
    const DDCConnectionToken other{7, 2};
    submit(makeRequest(1, brightness, 10, DDCWriteRequestKind::sliderFinalValue, blocked));
    answer(0, DDCControllerError::operationTimedOut());

    // A token cancelled beforehand does not spoil the answer for a free lane: this call names no
    // connection, while the block belongs to `blocked`.
    const CancellationToken cancelled;
    cancelled.cancel();
    // Without running the main queue: the answer is there when the call returns.
    EXPECT_EQ(queue->waitUntilDisplayUnblocked(1, std::nullopt, cancelled).result(),
              DDCDisplayUnblockResult::unblocked);
    EXPECT_EQ(queue->waitUntilDisplayUnblocked(1, other, CancellationToken()).result(),
              DDCDisplayUnblockResult::unblocked);
    EXPECT_EQ(queue->waitUntilDisplayUnblocked(2, blocked, CancellationToken()).result(),
              DDCDisplayUnblockResult::unblocked);
    EXPECT_FALSE(queue->waitUntilDisplayUnblocked(1, blocked, CancellationToken()).isResolved());
}

TEST_F(DDCWriteQueueSettlingTest, ACancelledWaiterIsAnsweredUnavailableAndTheOthersStillWait) {
    submit(makeRequest(1, brightness, 10));
    answer(0, DDCControllerError::operationTimedOut());

    const CancellationToken givesUp;
    const auto cancelledWaiter = waitUntilUnblocked(1, std::nullopt, givesUp);
    const auto patientWaiter = waitUntilUnblocked(1);
    const CancellationToken alreadyCancelled;
    alreadyCancelled.cancel();
    const auto lateWaiter = waitUntilUnblocked(1, std::nullopt, alreadyCancelled);
    EXPECT_EQ(lateWaiter.result(), DDCDisplayUnblockResult::unavailable);

    // Only the waiter holding this token is answered; the patient one shares the lane but not the
    // token.
    givesUp.cancel();
    mainQueue.runUntilIdle();
    EXPECT_EQ(cancelledWaiter.result(), DDCDisplayUnblockResult::unavailable);
    EXPECT_FALSE(patientWaiter.isResolved());

    advance(settlingTimeout);
    EXPECT_EQ(patientWaiter.result(), DDCDisplayUnblockResult::unblocked);
    EXPECT_EQ(cancelledWaiter.result(), DDCDisplayUnblockResult::unavailable);
}

} // namespace
} // namespace ulvo::test::writequeue
