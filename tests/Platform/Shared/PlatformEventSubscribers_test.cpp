/*
 * Pins down how subscriptions behave while events are being delivered and after they are
 * cancelled. Callbacks are added together with a sequence number, deliver() hands numbered events
 * to those still due them, and the returned subscription ends its callback through cancel(). The
 * first two tests log calls as strings and compare the whole log, which checks order and absence
 * at once. The later ones follow a callback's lifetime through a weak pointer, and let cancel()
 * meet a call running on a second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shared/PlatformEventSubscribers.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::platform {
namespace {

using DisplayEventSubscribers = PlatformEventSubscribers<int>;

TEST(PlatformEventSubscribers, EachSubscriptionGetsEachLaterEventOnceInOrder) {
    DisplayEventSubscribers subscribers;
    std::vector<std::string> calls;
    const auto early = subscribers.add([&](int value) { calls.push_back("early " + std::to_string(value)); }, 0);
    const auto late = subscribers.add([&](int value) { calls.push_back("late " + std::to_string(value)); }, 2);
    EXPECT_FALSE(subscribers.add(nullptr, 0).isActive()) << "an empty callback holds nothing";

    // A subscription gets only numbers above the last one it has seen, beginning with the number
    // given to add(). From 0, early takes 1, 2 and 3, skips the repeated 3 and the older 2, then
    // takes 4. From 2, late starts with 3 and then takes 4.
    for (std::uint64_t sequence : {1, 2, 3, 3, 2, 4}) subscribers.deliver(sequence, static_cast<int>(sequence) * 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"early 10", "early 20", "early 30", "late 30", "early 40", "late 40"}));
}

TEST(PlatformEventSubscribers, CallbacksMaySubscribeAndCancelWhileAnEventIsDelivered) {
    DisplayEventSubscribers subscribers;
    std::vector<std::string> calls;
    PlatformEventSubscription second;
    PlatformEventSubscription added;
    PlatformEventSubscription first;
    first = subscribers.add(
        [&](int value) {
            calls.push_back("first " + std::to_string(value));
            second.cancel(); // cancelled before its turn: not called
            first.cancel();  // its own: the call under way finishes
            // Registered with 1, the number being delivered, so event 1 passes it by and event 2
            // is its first.
            added = subscribers.add([&](int later) { calls.push_back("added " + std::to_string(later)); }, 1);
            calls.push_back("first finished");
        },
        0);
    second = subscribers.add([&](int value) { calls.push_back("second " + std::to_string(value)); }, 0);

    subscribers.deliver(1, 1);
    subscribers.deliver(2, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first finished", "added 2"}));
}

TEST(PlatformEventSubscribers, CancellingReleasesTheCallbackAndMayOutliveTheSubscribers) {
    auto held = std::make_shared<int>(0);
    // Watches without owning: once `held` has moved into the callback, this expires as soon as the
    // callback is destroyed.
    const std::weak_ptr<int> watched = held;
    PlatformEventSubscription subscription;
    {
        DisplayEventSubscribers subscribers;
        subscription = subscribers.add([held = std::move(held)](int) {}, 0);
        EXPECT_FALSE(subscribers.empty());
    }
    EXPECT_FALSE(watched.expired());
    subscription.cancel(); // the subscribers are gone already
    EXPECT_TRUE(watched.expired()) << "what the callback held goes with the subscription";

    // Released only once a call from which it was cancelled has ended.
    DisplayEventSubscribers subscribers;
    auto selfHeld = std::make_shared<int>(0);
    const std::weak_ptr<int> selfWatched = selfHeld;
    bool aliveDuringTheCall = false;
    PlatformEventSubscription own;
    own = subscribers.add(
        [&, selfHeld = std::move(selfHeld)](int) {
            own.cancel();
            aliveDuringTheCall = !selfWatched.expired();
        },
        0);
    subscribers.deliver(1, 1);
    EXPECT_TRUE(aliveDuringTheCall);
    EXPECT_TRUE(selfWatched.expired());
    EXPECT_TRUE(subscribers.empty());
}

// A cancel on one thread returns only after the call running on another thread has ended.
TEST(PlatformEventSubscribers, CancelWaitsForACallRunningOnAnotherThread) {
    DisplayEventSubscribers subscribers;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool cancelling = false;
    // Atomic because the callback writes it after releasing the mutex and the main thread reads it
    // without locking.
    std::atomic<bool> callEnded{false};
    PlatformEventSubscription subscription = subscribers.add(
        [&](int) {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            // Holds the call open until the main thread is about to cancel; wait_for releases the
            // mutex meanwhile, which lets that thread set the flag.
            EXPECT_TRUE(changed.wait_for(lock, ulvo::test::safety, [&] { return cancelling; }));
            lock.unlock();
            callEnded = true;
        },
        0);

    std::thread deliverer([&] { subscribers.deliver(1, 1); });
    {
        // This lock must be gone before cancel(): the callback needs the mutex to return from its
        // wait, and cancel() waits for the callback.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, ulvo::test::safety, [&] { return entered; }));
        cancelling = true;
        changed.notify_all();
    }
    subscription.cancel();
    EXPECT_TRUE(callEnded) << "cancel returned while the callback still ran";
    deliverer.join();
    subscribers.deliver(2, 2);
}

} // namespace
} // namespace ulvo::platform
