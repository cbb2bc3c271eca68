/*
 * Checks the gate that runs an operation only if the generation the caller captured is still the
 * current one. The operations count their own runs and return the count, so a result shows both
 * that the operation ran and that its value came through. A cancelled call leaves the count alone.
 */
#include "Services/Gamma/GammaOperationGate.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace ulvo {
namespace {

constexpr auto maximumGeneration = std::numeric_limits<std::uint64_t>::max();

TEST(GammaOperationGateTest, RunsTheOperationUnlessTheExpectedGenerationIsStale) {
    GammaOperationGate gate(5);
    int runs = 0;
    const auto operation = [&] { return ++runs; };

    // With the generation at 5, no expectation and an expectation of 5 both run, giving 1 and 2.
    EXPECT_EQ(gate.perform(std::nullopt, operation), (std::variant<int, GammaCancellationError>(1)));
    EXPECT_EQ(gate.perform(5, operation), (std::variant<int, GammaCancellationError>(2)));

    gate.advanceGeneration();
    EXPECT_EQ(gate.currentGeneration(), 6U);
    EXPECT_TRUE(std::holds_alternative<GammaCancellationError>(gate.perform(5, operation)));
    // A write without an expectation is never cancelled.
    EXPECT_EQ(gate.perform(std::nullopt, operation), (std::variant<int, GammaCancellationError>(3)));
    EXPECT_EQ(runs, 3);
}

TEST(GammaOperationGateTest, GenerationWrapsPastTheMaximumToZero) {
    GammaOperationGate gate(maximumGeneration);
    // Unsigned addition wraps to 0, so staleness has to be judged by equality: the old maximum is
    // larger than 0 yet stale.
    gate.advanceGeneration();
    EXPECT_EQ(gate.currentGeneration(), 0U);

    int runs = 0;
    EXPECT_TRUE(
        std::holds_alternative<GammaCancellationError>(gate.perform(maximumGeneration, [&] { return ++runs; })));
    EXPECT_EQ(gate.perform(0, [&] { return ++runs; }), (std::variant<int, GammaCancellationError>(1)));
    EXPECT_EQ(runs, 1);
}

TEST(GammaOperationGateTest, StartsAtZeroAndReleasesTheLockWhenAnOperationThrows) {
    GammaOperationGate gate;
    EXPECT_EQ(gate.currentGeneration(), 0U);
    // The lambda names its return type because a body that only throws would otherwise deduce
    // void.
    EXPECT_THROW(gate.perform(std::nullopt, []() -> int { throw std::runtime_error("display gone"); }),
                 std::runtime_error);
    // Would never return if the lock had stayed taken.
    gate.advanceGeneration();
    EXPECT_EQ(gate.currentGeneration(), 1U);
}

} // namespace
} // namespace ulvo
