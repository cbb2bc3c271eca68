/*
 * Feeds timed sensor-style readings to a stateful brightness policy and checks which of them
 * become targets. The first finite reading is accepted, limited to 0 to 1. A later one must differ
 * from the last target by at least the deadband and lie at least the minimum interval away from it
 * in time. An accepted reading replaces the stored value and time, and a refused one leaves both
 * alone, so the order of steps within a test matters. Time is passed in with each reading, so
 * nothing here waits on a real clock.
 */
#include "Models/ColorOutput/AdaptiveBrightnessPolicy.h"

#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

const Date start = Date(std::chrono::seconds(1767225600));

// Turns fractional seconds after `start` into a time point; the explicit cast is needed because a
// floating-point duration does not convert by itself to one with a whole-number tick.
Date at(double seconds) {
    return start + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// One reading fed to the policy and what it must answer.
struct Step {
    double reading;
    double seconds;
    std::optional<double> target;
};

// The policy is taken by reference, so its state carries over from step to step and from one call
// to the next.
void run(AdaptiveBrightnessPolicy& policy, const std::vector<Step>& steps) {
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const auto& step = steps[index];
        const auto target = policy.targetValue(step.reading, at(step.seconds));
        // Presence is compared first because the value check below dereferences both optionals. A
        // failure here ends only this helper, not the test that called it.
        ASSERT_EQ(target.has_value(), step.target.has_value()) << "step " << index;
        if (target) {
            EXPECT_DOUBLE_EQ(*target, *step.target) << "step " << index;
        }
    }
}

TEST(AdaptiveBrightnessPolicyTest, StartsWithTheStoreSettingsAndNothingApplied) {
    const AdaptiveBrightnessPolicy policy;
    EXPECT_EQ(policy.deadband, 0.02);
    EXPECT_EQ(policy.minimumInterval, 0.5);
    EXPECT_EQ(policy.lastAppliedValue, std::nullopt);
    EXPECT_EQ(policy.lastAppliedAt, std::nullopt);
}

TEST(AdaptiveBrightnessPolicyTest, FirstReadingIsATargetLimitedToTheRange) {
    struct Case {
        double reading;
        double target;
    };
    const Case cases[] = {{1.3, 1}, {-0.2, 0}, {0.42, 0.42}};
    for (const auto& c : cases) {
        AdaptiveBrightnessPolicy policy;
        EXPECT_EQ(policy.targetValue(c.reading, start), c.target) << c.reading;
        // The limited value is what gets stored, so after a reading of 1.3 the next one is
        // compared with 1.
        EXPECT_EQ(policy.lastAppliedValue, c.target);
        EXPECT_EQ(policy.lastAppliedAt, start);
    }
}

TEST(AdaptiveBrightnessPolicyTest, IgnoresReadingsInsideTheDeadbandOrTooSoon) {
    AdaptiveBrightnessPolicy policy;
    // 0.515 is only 0.015 from 0.50, below the deadband of 0.02. The third step is dated before
    // the second, which works because a refused reading does not move the stored time: 0.3 s is
    // measured from the target at 0.
    run(policy, {
                    {0.50, 0, 0.50},
                    {0.515, 1, std::nullopt},  // deadband
                    {0.53, 0.3, std::nullopt}, // interval
                    {0.53, 0.6, 0.53},
                });
    EXPECT_EQ(policy.lastAppliedAt, at(0.6));
}

TEST(AdaptiveBrightnessPolicyTest, ExactlyTheIntervalAndExactlyTheDeadbandCount) {
    AdaptiveBrightnessPolicy policy;
    policy.deadband = 0.25;
    run(policy, {
                    {0.25, 0, 0.25},
                    {0.5, 0.5, 0.5}, // both limits reached exactly (binary-exact values)
                    {0.75, 0.75, std::nullopt},
                });
}

TEST(AdaptiveBrightnessPolicyTest, IgnoredReadingsLeaveTheStateSoASlowDriftIsFollowed) {
    AdaptiveBrightnessPolicy policy;
    run(policy, {
                    {0.5, 0, 0.5},
                    {0.51, 1, std::nullopt},
                    {0.515, 2, std::nullopt},
                    {0.519, 3, std::nullopt},
                });
    EXPECT_EQ(policy.lastAppliedValue, 0.5);
    EXPECT_EQ(policy.lastAppliedAt, at(0));
    // 0.52 is only 0.001 above the reading before it but 0.02 above the last target, which is what
    // counts. Comparing neighbouring readings would never let so slow a drift through.
    run(policy, {{0.52, 4, 0.52}});
}

TEST(AdaptiveBrightnessPolicyTest, AClockSetBackDoesNotStallTargetsUntilItCatchesUp) {
    // Set back by an hour: the next reading is a target at once, and the interval then counts
    // from it, on the new clock.
    AdaptiveBrightnessPolicy policy;
    run(policy, {{0.2, 3600, 0.2}, {0.8, 5, 0.8}, {0.4, 5.3, std::nullopt}, {0.4, 5.5, 0.4}});
    EXPECT_EQ(policy.lastAppliedAt, at(5.5));
    // Set back by less than the interval: still too near the last target.
    AdaptiveBrightnessPolicy near;
    // Time distance counts in both directions: 9.7 is 0.3 s before the target at 10 and is
    // refused, while 9.5 is the full 0.5 s before it and is accepted.
    run(near, {{0.2, 10, 0.2}, {0.8, 9.7, std::nullopt}, {0.8, 9.5, 0.8}});
}

TEST(AdaptiveBrightnessPolicyTest, ReadingsThatAreNotFiniteAreIgnoredAndChangeNothing) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double reading : values) {
        // A policy with no target yet would accept any finite reading, so this shows that the
        // check for finite values comes before the first-reading rule.
        AdaptiveBrightnessPolicy fresh;
        EXPECT_EQ(fresh.targetValue(reading, start), std::nullopt) << reading;
        EXPECT_EQ(fresh, AdaptiveBrightnessPolicy{}) << reading;

        AdaptiveBrightnessPolicy used;
        ASSERT_EQ(used.targetValue(0.4, start), 0.4);
        const auto before = used;
        EXPECT_EQ(used.targetValue(reading, at(5)), std::nullopt) << reading;
        EXPECT_EQ(used, before) << reading;
        // The next real reading is judged against the last real target.
        EXPECT_EQ(used.targetValue(0.41, at(6)), std::nullopt);
        EXPECT_EQ(used.targetValue(0.45, at(7)), 0.45);
    }
}

} // namespace
} // namespace ulvo
