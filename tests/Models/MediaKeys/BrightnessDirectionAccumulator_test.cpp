/*
 * Checks an accumulator that folds a run of brightness key presses into one operation that can be
 * applied to a base value later. The reference is a helper that performs the presses singly, and
 * the folded result must agree with it for many sequences and starting values. Accumulators are
 * grown press by press with append() or joined with compose(), and both ways must agree with the
 * reference. Most results are compared with a small tolerance, since adding 0.02 repeatedly rounds
 * differently from adding a sum once.
 */
#include "Models/MediaKeys/BrightnessDirectionAccumulator.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using Direction = BrightnessHotKeyDirection;
constexpr Direction pressUp = Direction::up;
constexpr Direction pressDown = Direction::down;

// What a user expects from pressing the keys one at a time: clamp the start, then step and clamp
// after every press.
double brightnessAfterPressesOneByOne(double base, const std::vector<Direction>& presses) {
    double value = std::clamp(base, 0.05, 1.0);
    // Clamping inside the loop is what makes this differ from adding a total. From 0.97, sixty up
    // and two down reach 1.0 and end at 0.96, whereas the summed 1.16 clamped once would end at
    // 1.0.
    for (auto press : presses) value = std::clamp(value + (press == pressUp ? 0.02 : -0.02), 0.05, 1.0);
    return value;
}

BrightnessDirectionAccumulator accumulated(const std::vector<Direction>& presses) {
    BrightnessDirectionAccumulator accumulator;
    for (auto press : presses) accumulator.append(press);
    return accumulator;
}

struct PressSequence {
    const char* name;
    std::vector<Direction> presses;
};

std::vector<Direction> repeated(Direction press, int times) {
    return std::vector<Direction>(static_cast<std::size_t>(times), press);
}

std::vector<Direction> joined(std::vector<Direction> first, const std::vector<Direction>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The range from 0.05 to 1.0 is 47.5 steps wide, so runs of 50, 55 and 60 presses hit a limit from
// any start.
const std::vector<PressSequence>& pressSequences() {
    static const std::vector<PressSequence> sequences{
        {"no press", {}},
        {"one up", {pressUp}},
        {"one down", {pressDown}},
        {"three up", repeated(pressUp, 3)},
        {"ten down then one up", joined(repeated(pressDown, 10), {pressUp})},
        {"sixty up then two down", joined(repeated(pressUp, 60), repeated(pressDown, 2))},
        {"down to the floor and back up", joined(repeated(pressDown, 50), repeated(pressUp, 5))},
        {"alternating", {pressUp, pressDown, pressUp, pressDown, pressDown, pressUp}},
        {"up to the ceiling, down, up again",
         joined(joined(repeated(pressUp, 55), repeated(pressDown, 7)), repeated(pressUp, 9))},
    };
    return sequences;
}

// Holds values on the limits, outside them and within two steps of them: 0.08 reaches the floor on
// its second down press, 0.97 the ceiling on its second up press.
const std::vector<double> baseBrightnesses{0.0, 0.02, 0.05, 0.08, 0.3, 0.5, 0.97, 1.0, 1.2, -0.4};

TEST(BrightnessDirectionAccumulatorTest, AppliedOnceEqualsPressingOneByOneWithClamping) {
    for (const auto& sequence : pressSequences()) {
        const auto accumulator = accumulated(sequence.presses);
        EXPECT_EQ(accumulator.count, static_cast<std::int64_t>(sequence.presses.size())) << sequence.name;
        EXPECT_GE(accumulator.lowerBound, 0.05) << sequence.name;
        EXPECT_LE(accumulator.upperBound, 1.0) << sequence.name;
        for (double base : baseBrightnesses)
            EXPECT_NEAR(accumulator.applied(base), brightnessAfterPressesOneByOne(base, sequence.presses), 1e-12)
                << sequence.name << " from " << base;
    }
}

TEST(BrightnessDirectionAccumulatorTest, ComposingAtEverySplitEqualsApplyingBothInTurn) {
    for (const auto& sequence : pressSequences()) {
        // Runs up to and including the size, so the earlier part is empty at the first split and
        // the later part at the last.
        for (std::size_t split = 0; split <= sequence.presses.size(); ++split) {
            const std::vector<Direction> earlierPresses(sequence.presses.begin(),
                                                        sequence.presses.begin() + static_cast<long>(split));
            const std::vector<Direction> laterPresses(sequence.presses.begin() + static_cast<long>(split),
                                                      sequence.presses.end());
            auto composed = accumulated(earlierPresses);
            // The receiver holds the earlier presses and the argument the later ones. Swapping
            // them changes results: from 1.0, up then down ends at 0.98, but down then up ends at
            // 1.0.
            composed.compose(accumulated(laterPresses));
            EXPECT_EQ(composed.count, static_cast<std::int64_t>(sequence.presses.size()));
            for (double base : baseBrightnesses)
                EXPECT_NEAR(composed.applied(base), brightnessAfterPressesOneByOne(base, sequence.presses), 1e-12)
                    << sequence.name << " split at " << split << " from " << base;
        }
    }
}

TEST(BrightnessDirectionAccumulatorTest, ThreeUpPressesShiftTheBoundsAndGiveFiftySixFromFifty) {
    auto accumulator = BrightnessDirectionAccumulator::startingWith(pressUp);
    accumulator.append(pressUp);
    accumulator.append(pressUp);
    EXPECT_EQ(accumulator.count, 3);
    EXPECT_DOUBLE_EQ(accumulator.step, 0.02);
    EXPECT_NEAR(accumulator.offset, 0.06, 1e-12);
    // The lower bound is the smallest result from any base: a start at the floor ends at 0.05 +
    // 0.06 = 0.11. The upper bound cannot rise above 1.0.
    EXPECT_NEAR(accumulator.lowerBound, 0.11, 1e-12);
    EXPECT_DOUBLE_EQ(accumulator.upperBound, 1.0);
    EXPECT_NEAR(accumulator.applied(0.5), 0.56, 1e-12);
}

TEST(BrightnessDirectionAccumulatorTest, FloorHoldsAfterTenDownPressesFromEightPercent) {
    auto accumulator = accumulated(repeated(pressDown, 10));
    EXPECT_DOUBLE_EQ(accumulator.applied(0.08), 0.05);
    accumulator.append(pressUp);
    // The start falls from 0.08 to 0.06, then rests at 0.05, so one press up gives 0.07. Presses
    // spent at the floor leave no debt to work off.
    EXPECT_NEAR(accumulator.applied(0.08), 0.07, 1e-12);
}

TEST(BrightnessDirectionAccumulatorTest, ComposingAnEmptyAccumulatorChangesNothingAndKeepsTheEarlierStep) {
    auto earlier = accumulated({pressDown, pressDown});
    // Changed by hand after the presses, so that it differs from the 0.02 of the later accumulator
    // and shows whose step survives composing.
    earlier.step = 0.05;
    const auto before = earlier;
    earlier.compose(BrightnessDirectionAccumulator{});
    EXPECT_EQ(earlier, before);

    auto later = accumulated({pressUp});
    earlier.compose(later);
    EXPECT_DOUBLE_EQ(earlier.step, 0.05);
    EXPECT_EQ(earlier.count, 3);
}

TEST(BrightnessDirectionAccumulatorTest, ABaseThatIsNotANumberGivesTheLowerBound) {
    const auto accumulator = accumulated(repeated(pressUp, 4));
    // Four presses up raise the lower bound to 0.05 + 0.08 = 0.13, so NaN ends where a start at
    // the floor would, instead of spreading into the result.
    EXPECT_NEAR(accumulator.applied(std::numeric_limits<double>::quiet_NaN()), accumulator.lowerBound, 1e-12);
}

} // namespace
} // namespace ulvo
