/*
 * Checks how lanes, each running the operations for one physical connection in turn, are shared
 * and how they treat cancellation. The registry tests borrow and return lanes by connection key; a
 * lane stays in the registry while a borrow of it is outstanding. The lane tests queue callables
 * directly and steer them from the test thread through PendingResult gates, so that a cancellation
 * lands at a known moment: before an operation's turn or while it runs.
 */
#include "Services/DDC/Controller/DDCConnectionLaneRegistry.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ulvo {
namespace {

const DDCPhysicalExclusionKey connectionA = DDCPhysicalConnection{7};
const DDCPhysicalExclusionKey connectionB = DDCPhysicalConnection{9};

TEST(DDCConnectionLaneRegistryTest, BorrowersOfOneConnectionShareItsLaneUntilTheLastGivesItBack) {
    DDCConnectionLaneRegistry registry;
    const auto first = registry.borrowSynchronously(connectionA);
    const auto second = registry.borrowSynchronously(connectionA);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, registry.borrowSynchronously(connectionB)) << "another connection has a lane of its own";

    // Two borrowers of A: one return leaves the lane lent.
    registry.returnLane(first, connectionA);
    const auto third = registry.borrowSynchronously(connectionA);
    EXPECT_EQ(third, first);

    // Now two again; both returns drop it, and the next borrow makes a fresh lane.
    registry.returnLane(second, connectionA);
    registry.returnLane(third, connectionA);
    const auto fresh = registry.borrowSynchronously(connectionA);
    // `first` still owns the dropped lane, so the new one cannot reuse its address and the pointer
    // comparison is reliable.
    EXPECT_NE(fresh, first);
}

TEST(DDCConnectionLaneRegistryTest, ReturnsThatDoNotMatchTheLentLaneChangeNothing) {
    DDCConnectionLaneRegistry registry;
    const auto lent = registry.borrowSynchronously(connectionA);
    const auto stranger = std::make_shared<DDCConnectionLane>();

    registry.returnLane(stranger, connectionA); // not the lane lent for A
    registry.returnLane(lent, connectionB);     // nothing is lent for B
    EXPECT_EQ(registry.borrowSynchronously(connectionA), lent) << "A's single borrow was not taken back";

    // A stale lane from before the entry was dropped does not end a newer lane's loan.
    registry.returnLane(lent, connectionA);
    // A was borrowed twice, at the start and inside the expectation above, so it takes two returns
    // to bring the loans from 2 to 0.
    registry.returnLane(lent, connectionA);
    const auto newer = registry.borrowSynchronously(connectionA);
    ASSERT_NE(newer, lent);
    registry.returnLane(lent, connectionA);
    // Had the stale return counted, the single loan of `newer` would have ended and this borrow
    // would yield yet another lane.
    EXPECT_EQ(registry.borrowSynchronously(connectionA), newer);
}

TEST(DDCConnectionLaneTest, RunsOperationsInOrderAndSkipsThoseCancelledBeforeTheirTurn) {
    DDCConnectionLane lane;
    std::vector<int> ran;
    std::mutex ranMutex;
    // The first operation holds the lane until released.
    PendingResult<bool> release;
    const auto first =
        lane.perform<int>(CancellationToken(), [&](const DDCCancellationFlag&) -> DDCOperationResult<int> {
            release.wait();
            std::lock_guard guard(ranMutex);
            ran.push_back(1);
            return 1;
        });
    CancellationToken cancelledWhileWaiting;
    const auto second =
        lane.perform<int>(cancelledWhileWaiting, [&](const DDCCancellationFlag&) -> DDCOperationResult<int> {
            std::lock_guard guard(ranMutex);
            ran.push_back(2);
            return 2;
        });
    const auto third =
        lane.perform<int>(CancellationToken(), [&](const DDCCancellationFlag& flag) -> DDCOperationResult<int> {
            std::lock_guard guard(ranMutex);
            ran.push_back(3);
            // The third operation has a token of its own; -1 would mean the second one's
            // cancellation had leaked into it.
            return flag.isSet() ? -1 : 3;
        });
    // Cancel before releasing: the first operation still blocks the lane, so the second is certain
    // to be waiting.
    cancelledWhileWaiting.cancel();
    release.resolve(true);

    const auto safety = std::chrono::seconds(10);
    EXPECT_EQ(first.waitFor(safety), DDCOperationResult<int>(1));
    EXPECT_EQ(second.waitFor(safety), DDCOperationResult<int>(DDCCancellationError{}));
    EXPECT_EQ(third.waitFor(safety), DDCOperationResult<int>(3));
    std::lock_guard guard(ranMutex);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(DDCConnectionLaneTest, CancellingDuringAnOperationSetsItsFlag) {
    DDCConnectionLane lane;
    CancellationToken cancellation;
    PendingResult<bool> started;
    PendingResult<bool> cancelled;
    const auto result =
        lane.perform<bool>(cancellation, [&](const DDCCancellationFlag& flag) -> DDCOperationResult<bool> {
            const bool before = flag.isSet();
            started.resolve(true);
            cancelled.wait();
            // Returning false here makes true mean that the flag changed during the run, not that
            // it was set from the start.
            if (before) {
                return false;
            }
            return flag.isSet();
        });
    // Without this wait the cancellation could come before the operation's turn, and it would be
    // skipped instead of seeing its flag set.
    started.wait();
    cancellation.cancel();
    cancelled.resolve(true);
    EXPECT_EQ(result.waitFor(std::chrono::seconds(10)), DDCOperationResult<bool>(true));
}

} // namespace
} // namespace ulvo
