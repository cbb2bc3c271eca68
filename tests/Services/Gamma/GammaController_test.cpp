/*
 * Checks how colour adjustments become transfer tables and how writes to a display are reported,
 * verified and cancelled. A fake platform records each write and can be told to refuse it, to
 * limit its capacity or to read back something else. Verified writes carry the generation the
 * caller captured earlier; once the shared gate has moved on, they end as cancelled before
 * touching the platform. Plain writes skip that check, so tests of cancellation have to capture
 * the generation before they invalidate it.
 */
#include "Services/Gamma/GammaController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "Support/Fakes/FakeGammaPlatform.h"
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

using Status = GammaTransferTableEvidence::ReadBackStatus;

using test::infinity;
using test::notANumber;

class GammaControllerTest : public ::testing::Test {
protected:
    // Shared with the controller, so a test can change the fake's behaviour and inspect its calls
    // after the controller was built. It must stay declared before the controller, which takes it
    // on construction.
    std::shared_ptr<test::FakeGammaPlatform> platform = std::make_shared<test::FakeGammaPlatform>();
    GammaController controller{platform};

    static ColorAdjustment warm() {
        ColorAdjustment adjustment;
        adjustment.warmth = 0.8;
        adjustment.softwareBrightness = 0.7;
        return adjustment;
    }
};

TEST_F(GammaControllerTest, NeutralAdjustmentLoadsTheIdentityRamp) {
    ASSERT_EQ(controller.apply(ColorAdjustment{}, 3), std::nullopt);

    const auto writes = platform->writes();
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0].display, 3U);
    const auto& tables = writes[0].tables;
    ASSERT_EQ(tables.red.size(), 256U);
    for (std::size_t i = 0; i < 256; ++i) {
        // Divided as double and only then narrowed to float, because the comparison is exact and
        // another order of rounding could differ in the last bit. Entry 0 is 0, entry 51 is 0.2
        // and entry 255 is 1.
        const float identity = static_cast<float>(static_cast<double>(i) / 255.0);
        ASSERT_EQ(tables.red[i], identity) << i;
        ASSERT_EQ(tables.green[i], identity) << i;
        ASSERT_EQ(tables.blue[i], identity) << i;
    }
}

struct NonFiniteCase {
    std::string name;
    // A plain function pointer is enough because the lambdas in the list below capture nothing.
    void (*spoil)(ColorAdjustment&);

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const NonFiniteCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class GammaControllerNonFinite : public GammaControllerTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(GammaControllerNonFinite, ValueThatIsNotFiniteIsWrittenAsItsNeutralValue) {
    ColorAdjustment spoiled;
    GetParam().spoil(spoiled);
    ASSERT_EQ(controller.apply(spoiled, 1), std::nullopt);
    // The neutral adjustment goes through the same controller as the reference, so the test needs
    // no neutral numbers of its own.
    ASSERT_EQ(controller.apply(ColorAdjustment{}, 1), std::nullopt);

    const auto writes = platform->writes();
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(writes[0].tables, writes[1].tables);
    // Equality alone would also pass if both writes held the same infinity, so each sample is
    // checked as well.
    for (const auto* table : {&writes[0].tables.red, &writes[0].tables.green, &writes[0].tables.blue})
        for (float value : *table) ASSERT_TRUE(std::isfinite(value));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, GammaControllerNonFinite,
    ::testing::Values(NonFiniteCase{"brightnessNaN", [](ColorAdjustment& a) { a.softwareBrightness = notANumber; }},
                      NonFiniteCase{"contrastInfinite", [](ColorAdjustment& a) { a.contrast = infinity; }},
                      NonFiniteCase{"gammaNegativeInfinite", [](ColorAdjustment& a) { a.gamma = -infinity; }},
                      NonFiniteCase{"greenGammaNaN", [](ColorAdjustment& a) { a.greenGamma = notANumber; }},
                      NonFiniteCase{"redGainInfinite", [](ColorAdjustment& a) { a.redGain = infinity; }},
                      NonFiniteCase{"blueGainNaN", [](ColorAdjustment& a) { a.blueGain = notANumber; }},
                      NonFiniteCase{"warmthNaN", [](ColorAdjustment& a) { a.warmth = notANumber; }},
                      NonFiniteCase{"everything",
                                    [](ColorAdjustment& a) {
                                        // Spoils all the fields at once, mixing NaN with both
                                        // infinities, in case the fields are cleaned correctly one
                                        // by one but not together.
                                        a.softwareBrightness = a.contrast = a.gamma = notANumber;
                                        a.redGamma = a.greenGamma = a.blueGamma = infinity;
                                        a.redGain = a.greenGain = a.blueGain = -infinity;
                                        a.warmth = notANumber;
                                    }}),
    [](const auto& info) { return info.param.name; });

TEST_F(GammaControllerTest, RefusedWriteIsACoreGraphicsError) {
    platform->setError = platform::DisplayErrorCode::illegalArgument;

    // The platform's illegalArgument must reach the caller as display service code 1001, from the
    // plain and the verified write alike.
    EXPECT_EQ(controller.apply(warm(), 2), DisplayControlError::displayService(1001));
    // Uses the current generation so that the call gets past the gate and fails at the write
    // itself, not as cancelled.
    EXPECT_EQ(controller.applyWithReadBack(warm(), 2, controller.currentOperationGeneration()),
              GammaVerifiedWriteResult(DisplayControlError::displayService(1001)));
    // Nothing is read back after a refused write.
    EXPECT_EQ(platform->readCalls(), 0);
}

TEST_F(GammaControllerTest, VerifiedWriteAtTheCurrentGenerationWritesAndReadsBack) {
    // Gives the display room for more samples than the 256 the controller writes by default; the
    // read-back must still count as a match.
    platform->capacity = 1024;
    const auto result = controller.applyWithReadBack(warm(), 2, controller.currentOperationGeneration());

    EXPECT_EQ(result, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
    ASSERT_EQ(platform->writes().size(), 1U);
    const auto written = platform->writes()[0].tables;
    // Recomputing the tables ties the verified path to the same calculation that
    // makeTransferTables offers publicly.
    const auto expected = controller.makeTransferTables(warm());
    EXPECT_EQ(written.red, expected.red);
    EXPECT_EQ(written.green, expected.green);
    EXPECT_EQ(written.blue, expected.blue);
}

TEST_F(GammaControllerTest, VerifiedWriteReportsWhatTheDisplayKept) {
    // The write still succeeds, but each read returns a flat 0.5 in the requested length, so only
    // the values can cause the mismatch.
    platform->read = [](platform::DisplayID, std::uint32_t count) {
        platform::GammaReadResult result;
        result.tables.red = result.tables.green = result.tables.blue = std::vector<float>(count, 0.5F);
        result.sampleCount = count;
        return result;
    };
    // The literal 0 is the generation a new controller starts at; nothing in this test has
    // advanced it.
    EXPECT_EQ(controller.applyWithReadBack(warm(), 2, 0),
              GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::mismatched}));

    // With room for a single sample the result must be unavailable, not mismatched, even though
    // the flat read above is still installed.
    platform->capacity = 1;
    EXPECT_EQ(controller.applyWithReadBack(warm(), 2, 0),
              GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::unavailable}));
}

TEST_F(GammaControllerTest, StaleVerifiedWriteIsCancelledBeforeAnythingIsWritten) {
    // Starting the gate at 5 makes the numbers below visible: the caller captures 5, the
    // invalidation moves the gate to 6, and 5 no longer matches.
    GammaController atFive(platform, GammaController::defaultTableSize, std::make_shared<GammaOperationGate>(5));
    const std::uint64_t captured = atFive.currentOperationGeneration();
    ASSERT_EQ(captured, 5U);

    atFive.invalidatePendingOperations();

    EXPECT_EQ(atFive.currentOperationGeneration(), 6U);
    EXPECT_EQ(atFive.applyWithReadBack(warm(), 2, captured), GammaVerifiedWriteResult(GammaCancellationError{}));
    // Zero calls of either kind show that the generation is checked before the write, not after
    // it.
    EXPECT_EQ(platform->setCalls(), 0);
    EXPECT_EQ(platform->readCalls(), 0);
    // Ordinary writes pass whatever the generation.
    EXPECT_EQ(atFive.apply(warm(), 2), std::nullopt);
    // Exactly one call in total, so the cancelled attempt has not been carried out late.
    EXPECT_EQ(platform->setCalls(), 1);
}

TEST_F(GammaControllerTest, GenerationWrapsAndStillCancels) {
    const auto maximum = std::numeric_limits<std::uint64_t>::max();
    GammaController atMaximum(platform, GammaController::defaultTableSize,
                              std::make_shared<GammaOperationGate>(maximum));

    // Unsigned arithmetic wraps here: the largest 64-bit value plus one gives 0.
    atMaximum.invalidatePendingOperations();

    EXPECT_EQ(atMaximum.currentOperationGeneration(), 0U);
    // The captured value is now larger than the current one, so a check for "older than" would let
    // it through. Only a test for equality cancels it.
    EXPECT_EQ(atMaximum.applyWithReadBack(warm(), 2, maximum), GammaVerifiedWriteResult(GammaCancellationError{}));
    EXPECT_EQ(atMaximum.applyWithReadBack(warm(), 2, 0),
              GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
}

TEST_F(GammaControllerTest, RestoreAdvancesTheGenerationAndRestoresEveryDisplay) {
    const std::uint64_t captured = controller.currentOperationGeneration();
    // Loads tables that are not neutral first; otherwise the final read could not tell a restored
    // display from an untouched one.
    ASSERT_EQ(controller.apply(warm(), 2), std::nullopt);

    controller.restoreCalibratedColour();

    EXPECT_EQ(controller.currentOperationGeneration(), captured + 1);
    EXPECT_EQ(platform->restoreCalls(), 1);
    // A verified write captured before the restore must not bring the old colours back afterwards.
    EXPECT_EQ(controller.applyWithReadBack(warm(), 2, captured), GammaVerifiedWriteResult(GammaCancellationError{}));
    // The display is back on its profile's identity ramp.
    const auto read = platform->getTransferTables(2, 256);
    EXPECT_EQ(read.tables.red, controller.makeTransferTables(ColorAdjustment{}).red);
}

TEST_F(GammaControllerTest, CopiesShareOneGate) {
    // A copy has to refer to the same gate, because a gate copied by value would let one
    // controller's pending writes survive an invalidation made through the other.
    const GammaController copy = controller;
    const std::uint64_t captured = controller.currentOperationGeneration();

    copy.invalidatePendingOperations();

    // Invalidated through the copy but observed through the original, which proves that the
    // counter is shared and not merely equal at the time of copying.
    EXPECT_EQ(controller.currentOperationGeneration(), captured + 1);
    EXPECT_EQ(controller.applyWithReadBack(warm(), 2, captured), GammaVerifiedWriteResult(GammaCancellationError{}));
}

} // namespace
} // namespace ulvo
