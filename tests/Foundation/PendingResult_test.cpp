/*
 * Checks a result that can be set once and is shared by its copies: the first resolve wins, later
 * ones return false, and handlers get the winning value whether they were added before or after
 * it.
 */
#include "Foundation/PendingResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

TEST(PendingResultTest, TheFirstResultWinsAndEveryHandlerGetsItOnce) {
    const PendingResult<std::string> result;
    std::vector<std::string> early;
    result.onResolved([&](const std::string& value) { early.push_back(value); });
    EXPECT_FALSE(result.isResolved());
    EXPECT_FALSE(result.result().has_value());

    // The copy refers to the same state, so resolving it also resolves the original.
    const PendingResult<std::string> copy = result;
    EXPECT_TRUE(copy.resolve("timedOut"));
    EXPECT_FALSE(result.resolve("finished"));
    std::vector<std::string> late;
    // The result is already there, so the handler has run by the time this call returns.
    result.onResolved([&](const std::string& value) { late.push_back(value); });

    EXPECT_EQ(early, (std::vector<std::string>{"timedOut"}));
    EXPECT_EQ(late, (std::vector<std::string>{"timedOut"}));
    EXPECT_EQ(result.result(), "timedOut");
    EXPECT_EQ(result.wait(), "timedOut");
}

TEST(PendingResultTest, ConcurrentResolvesHaveOneWinner) {
    for (int round = 0; round < 50; ++round) {
        const PendingResult<int> result;
        std::atomic<int> handlerRuns{0};
        std::atomic<int> winners{0};
        result.onResolved([&](const int&) { ++handlerRuns; });
        std::vector<std::thread> threads;
        for (int index = 0; index < 4; ++index) {
            threads.emplace_back([&, index] {
                if (result.resolve(index)) {
                    ++winners;
                }
            });
        }
        const auto waited = result.waitFor(std::chrono::seconds(10));
        for (auto& thread : threads) {
            thread.join();
        }
        // The wait may end while other threads are still resolving or counting, so the counts are
        // read only after the joins.
        EXPECT_EQ(winners.load(), 1);
        EXPECT_EQ(handlerRuns.load(), 1);
        EXPECT_EQ(waited, result.result());
    }
}

} // namespace
} // namespace ulvo
