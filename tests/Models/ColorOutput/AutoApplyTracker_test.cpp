/*
 * Checks how the program remembers which color adjustment it last wrote to which display. An
 * adjustment is reduced to a signature text, a display to a key made of its identity and its
 * current number, and the tracker maps key to signature. Entries leave the map either for one
 * identity under all its numbers or because their key is no longer among the visible ones.
 */
#include "Models/ColorOutput/AutoApplyTracker.h"

#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"

namespace ulvo {
namespace {

// Signature of a default adjustment: nine factors at 1, then warmth at 0, then the filter.
constexpr const char* neutralSignature =
    "1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|0.0000|filter=none";

ColorAdjustment withBrightness(double value) {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = value;
    return adjustment;
}

TEST(StableApplySignatureTest, SpellsEveryValueInOrderWithFourDecimalsAndTheFilter) {
    EXPECT_EQ(stableApplySignature(ColorAdjustment{}), neutralSignature);

    ColorAdjustment evening;
    evening.softwareBrightness = 0.8;
    evening.warmth = -0.25;
    evening.outputFilter = OutputFilter::invert;
    EXPECT_EQ(stableApplySignature(evening),
              "0.8000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|-0.2500|filter=invert");

    // Each field lands in its own slot: a distinct value per field shows a swapped pair.
    ColorAdjustment distinct{0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2, OutputFilter::none};
    EXPECT_EQ(stableApplySignature(distinct),
              "0.1100|0.1200|0.1300|0.1400|0.1500|0.1600|0.1700|0.1800|0.1900|0.2000|filter=none");
}

TEST(StableApplySignatureTest, EqualExactlyWhenValuesAgreeToFourDecimals) {
    // 0.80001 is spelled 0.8000 and so counts as the same adjustment, while 0.8001 changes the
    // last digit kept. Differences too small for four decimals therefore do not look like a new
    // adjustment.
    EXPECT_EQ(stableApplySignature(withBrightness(0.80001)), stableApplySignature(withBrightness(0.8)));
    EXPECT_NE(stableApplySignature(withBrightness(0.8001)), stableApplySignature(withBrightness(0.8)));

    ColorAdjustment inverted;
    inverted.outputFilter = OutputFilter::invert;
    EXPECT_NE(stableApplySignature(inverted), neutralSignature);
}

TEST(StableApplySignatureTest, ValuesThatAreNotFiniteStillGiveASignature) {
    // Never equal to the signature of a real adjustment, so such a value is always written.
    const auto signature = stableApplySignature(withBrightness(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_NE(signature, neutralSignature);
    // Only the tail is compared, so the spelling of the damaged value stays open while the slots
    // at the end must keep their places.
    EXPECT_TRUE(signature.ends_with("|1.0000|0.0000|filter=none"));
}

TEST(DisplayInstanceKeyTest, JoinsIdentityAndDisplayNumber) {
    EXPECT_EQ(displayInstanceKey("vendor-1-model-2-serial-3-external", 4),
              "vendor-1-model-2-serial-3-external|display-4");
    // The largest 32-bit number must be printed as unsigned; a signed conversion would give -1.
    EXPECT_EQ(displayInstanceKey("R", 4294967295U), "R|display-4294967295");
}

TEST(AutoApplyTrackerTest, ClearForgetsEveryInstanceOfThatIdentityOnly) {
    AutoApplyTracker tracker;
    // "AB" begins with "A" and has an entry under the same number 1, so a match on the bare
    // identity text would remove it too. The separator has to be part of the comparison.
    tracker.appliedSignatures = {
        {"A|display-1", "one"}, {"A|display-7", "seven"}, {"AB|display-1", "other"}, {"B|display-2", "b"}};

    tracker.clear(DisplayIdentity{"A", "Studio", true});

    EXPECT_EQ(tracker.appliedSignatures,
              (std::map<std::string, std::string>{{"AB|display-1", "other"}, {"B|display-2", "b"}}));
}

TEST(AutoApplyTrackerTest, ReconcileKeepsOnlyVisibleInstances) {
    const std::map<std::string, std::string> written{{"A|display-1", "a"}, {"B|display-2", "b"}, {"C|display-3", "c"}};

    struct Case {
        const char* name;
        std::set<std::string> visible;
        std::map<std::string, std::string> expected;
    };
    // Reconciling only removes. "D" is visible but was never written, so it gets no entry, and "B"
    // under number 5 does not inherit what was recorded under number 2, because the whole key has
    // to match.
    const Case cases[] = {
        {"nothing visible", {}, {}},
        {"everything visible", {"A|display-1", "B|display-2", "C|display-3"}, written},
        {"one gone, one new",
         {"A|display-1", "C|display-3", "D|display-4"},
         {{"A|display-1", "a"}, {"C|display-3", "c"}}},
        {"same monitor under a new number", {"B|display-5"}, {}},
    };
    for (const auto& c : cases) {
        AutoApplyTracker tracker{written};
        tracker.reconcileVisibleInstances(c.visible);
        EXPECT_EQ(tracker.appliedSignatures, c.expected) << c.name;
    }
}

} // namespace
} // namespace ulvo
