/*
 * Checks how a cancellation token runs its handlers: in order, once, and from whichever copy or
 * thread cancels first. Copies of a token share one state, and onCancel returns a registration
 * that keeps the handler in place, so a test must hold on to it until the cancel it wants to see.
 */
#include "Foundation/CancellationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

TEST(CancellationTokenTest, RunsHandlersOnceInRegistrationOrder) {
    CancellationToken token;
    const CancellationToken copy = token;
    std::vector<std::string> log;
    auto first = token.onCancel([&] { log.push_back("first"); });
    auto second = copy.onCancel([&] { log.push_back("second"); });
    EXPECT_FALSE(copy.isCancelled());

    // Cancelling through the copy reaches the handler registered on the original; the second
    // cancel finds the work done. Removing a registration after its handler ran is harmless.
    copy.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    first.remove();
    EXPECT_EQ(log.size(), 2U);
}

TEST(CancellationTokenTest, AHandlerRegisteredLateRunsAtOnce) {
    CancellationToken token;
    token.cancel();
    bool ran = false;
    // The handler runs inside onCancel, before the registration is even returned.
    auto registration = token.onCancel([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(CancellationTokenTest, RemovedHandlersDoNotRun) {
    CancellationToken token;
    bool removedRan = false;
    bool droppedRan = false;
    bool replacedRan = false;
    bool keptRan = false;
    auto removed = token.onCancel([&] { removedRan = true; });
    removed.remove();
    {
        // The registration's destructor removes the handler at the end of this block, before the
        // cancel.
        auto dropped = token.onCancel([&] { droppedRan = true; });
    }
    auto replaced = token.onCancel([&] { replacedRan = true; });
    replaced = token.onCancel([&] { keptRan = true; });
    token.cancel();
    EXPECT_FALSE(removedRan);
    EXPECT_FALSE(droppedRan);
    EXPECT_FALSE(replacedRan) << "assigning over a registration removes its handler";
    EXPECT_TRUE(keptRan);
}

TEST(CancellationTokenTest, HandlersMayUseTheTokenThemselves) {
    CancellationToken token;
    std::vector<std::string> log;
    // The handler needs its own registration, which exists only after onCancel returns. The
    // optional gives it a place to refer to, filled before cancel() runs the handler.
    std::optional<CancellationRegistration> self;
    CancellationRegistration nested;
    self.emplace(token.onCancel([&] {
        self->remove(); // from inside its own handler: must not wait for itself
        token.cancel(); // a second cancel from inside does nothing
        // The token already counts as cancelled here, so this handler runs at once and logs
        // "nested" before "outer".
        nested = token.onCancel([&] { log.push_back("nested"); });
        log.push_back("outer");
    }));
    token.cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"nested", "outer"}));
}

TEST(CancellationTokenTest, ConcurrentCancelsRunEachHandlerOnce) {
    for (int round = 0; round < 50; ++round) {
        CancellationToken token;
        std::atomic<int> runs{0};
        std::vector<CancellationRegistration> registrations;
        for (int index = 0; index < 8; ++index) {
            registrations.push_back(token.onCancel([&] { ++runs; }));
        }
        std::vector<std::thread> threads;
        for (int index = 0; index < 4; ++index) {
            threads.emplace_back([&] {
                token.cancel();
                // Holds for the threads that lost the race as well as for the one that ran the
                // handlers.
                EXPECT_TRUE(token.isCancelled());
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        // Read after the joins, so no handler can still be running: eight handlers, eight runs,
        // however the four cancels fell.
        EXPECT_EQ(runs.load(), 8);
    }
}

} // namespace
} // namespace ulvo
