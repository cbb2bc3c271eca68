/*
 * Checks the judgement on gamma tables read back after a write, at two levels. The channel cases
 * compare one written curve with samples that may differ in number, and so need interpolation. The
 * status cases write three channels to a fake platform, optionally replace what it reads back, and
 * expect matched, mismatched or unavailable. The last test covers the text form of those statuses.
 */
#include "Services/Gamma/GammaReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Support/Fakes/FakeGammaPlatform.h"

namespace ulvo {
namespace {

using Status = GammaTransferTableEvidence::ReadBackStatus;

// A curve steep enough at its low end that neighbouring entries differ by far more than the
// tolerance, so reading it at the wrong positions cannot pass.
std::vector<float> steepCurve() {
    ColorAdjustment adjustment;
    adjustment.gamma = 2.2;
    return makeTransferTables(adjustment, 256).red;
}

// Takes the table by value, so the shared curve stays unchanged. Adding NaN or infinity turns the
// entry into that value, which the last channel cases rely on.
std::vector<float> moved(std::vector<float> table, std::size_t index, float by) {
    table[index] += by;
    return table;
}

// Every entry stored as the float nearest to the written value plus `by`: the rounding leaves some
// entries a fraction of a float step further away than `by`.
std::vector<float> offsetAsFloats(const std::vector<float>& table, double by) {
    std::vector<float> result;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Even entries move up and odd ones down, so a check that averaged the differences or
        // looked at one direction would not pass.
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        result.push_back(static_cast<float>(static_cast<double>(table[i]) + sign * by));
    }
    return result;
}

// Spreads the samples from 0 to 1 with both ends included; 9 samples step by 1/8. A count of 1
// would compute 0/0, so callers must ask for at least 2.
std::vector<float> evenSamples(std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(i) / static_cast<float>(count - 1);
    return samples;
}

struct ChannelCase {
    std::string name;
    std::vector<float> expected;
    std::vector<float> actual;
    double tolerance;
    bool matches;

    // GoogleTest finds this by name and prints the case name on a failure instead of the bytes of
    // the struct.
    friend void PrintTo(const ChannelCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class GammaChannelComparison : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(GammaChannelComparison, JudgesTheReadBackAgainstTheWrittenCurve) {
    const auto& testCase = GetParam();
    EXPECT_EQ(gammaChannelsMatch(testCase.expected, testCase.actual, testCase.tolerance), testCase.matches);
}

const auto curve = steepCurve();
// Must stay below curve: objects at namespace scope in one file are initialised in the order they
// are defined.
const auto curveAt1024 = test::FakeGammaPlatform::resample(curve, 1024);
// Comparisons with NaN are false, so a check that only looks for a difference above the tolerance
// would let it pass.
const float floatNotANumber = std::numeric_limits<float>::quiet_NaN();
const float floatInfinity = std::numeric_limits<float>::infinity();

// The cases pin the limits. Sample 4 of 9 sits at 0.5, where the line from 0 to 1 also gives 0.5;
// raised by 0.25 it differs by exactly the tolerance and still matches, while 0.2500001 does not.
// Eight samples are enough and seven are not, and a written curve needs more than one entry, even
// if every sample equals it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GammaChannelComparison,
    ::testing::Values(
        ChannelCase{"sameSize", curve, curve, gammaReadBackTolerance, true},
        ChannelCase{"capacity1024Interpolated", curve, curveAt1024, gammaReadBackTolerance, true},
        ChannelCase{"capacity1024OffAtOneSample", curve, moved(curveAt1024, 700, 0.03F), gammaReadBackTolerance, false},
        ChannelCase{"justInsideTolerance", curve, moved(curve, 128, 0.0199F), gammaReadBackTolerance, true},
        ChannelCase{"justOutsideTolerance", curve, moved(curve, 128, 0.0201F), gammaReadBackTolerance, false},
        ChannelCase{"lastSampleChecked", curve, moved(curve, 255, -0.0201F), gammaReadBackTolerance, false},
        // 0, 0.125, ... 1 are exact, so the difference is exactly the tolerance.
        ChannelCase{"differenceEqualToTolerance", {0.0F, 1.0F}, moved(evenSamples(9), 4, 0.25F), 0.25, true},
        ChannelCase{"differenceAboveTolerance", {0.0F, 1.0F}, moved(evenSamples(9), 4, 0.2500001F), 0.25, false},
        ChannelCase{"everyFloatSampleExactlyAtTolerance", curve, offsetAsFloats(curve, 0.02), gammaReadBackTolerance,
                    true},
        ChannelCase{"everyFloatSampleClearlyBeyondTolerance", curve, offsetAsFloats(curve, 0.0201),
                    gammaReadBackTolerance, false},
        ChannelCase{"eightSamplesSuffice", {0.0F, 1.0F}, evenSamples(8), gammaReadBackTolerance, true},
        ChannelCase{"sevenSamplesTooFew", {0.0F, 1.0F}, evenSamples(7), gammaReadBackTolerance, false},
        ChannelCase{"oneWrittenEntry", {0.5F}, std::vector<float>(8, 0.5F), gammaReadBackTolerance, false},
        ChannelCase{"notANumberRead", curve, moved(curve, 3, floatNotANumber), gammaReadBackTolerance, false},
        ChannelCase{"infinityRead", curve, moved(curve, 3, floatInfinity), gammaReadBackTolerance, false}),
    [](const auto& info) { return info.param.name; });

struct StatusCase {
    std::string name;
    // The table size the fake display reports, which may differ from the 256 entries written.
    std::uint32_t capacity;
    // Replaces the read-back when set.
    std::function<platform::GammaReadResult(const GammaTransferTables& written, std::uint32_t capacity)> read;
    Status expected;

    friend void PrintTo(const StatusCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class GammaReadBackStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(GammaReadBackStatusTest, ReadsBackAndJudges) {
    const auto& testCase = GetParam();
    ColorAdjustment adjustment;
    adjustment.warmth = 0.6;
    adjustment.contrast = 1.3;
    const GammaTransferTables written = makeTransferTables(adjustment, 256);

    test::FakeGammaPlatform platform;
    platform.capacity = testCase.capacity;
    // Written to display 4, the same one that is judged below. A failed write would leave nothing
    // meaningful to read back, so the test stops here.
    ASSERT_EQ(platform.setTransferTables(4, written.red, written.green, written.blue), 0);
    // An empty function leaves the fake's own read in place, which returns what was written at the
    // fake's capacity.
    if (testCase.read) {
        platform.read = [&](platform::DisplayID, std::uint32_t capacity) { return testCase.read(written, capacity); };
    }

    EXPECT_EQ(gammaReadBackStatus(platform, 4, written), testCase.expected);
}

// Builds a successful read with the same count in all three channels and in the reported sample
// count. Cases then spoil one part of it.
platform::GammaReadResult resampled(const GammaTransferTables& written, std::uint32_t count) {
    using test::FakeGammaPlatform;
    return {0,
            {FakeGammaPlatform::resample(written.red, count), FakeGammaPlatform::resample(written.green, count),
             FakeGammaPlatform::resample(written.blue, count)},
            count};
}

// Unavailable means that no judgement was possible, mismatched that a usable read differed.
// Capacities of 0 and 1 therefore count as unavailable, although nothing was seen to be wrong with
// the display.
INSTANTIATE_TEST_SUITE_P(Cases, GammaReadBackStatusTest,
                         ::testing::Values(StatusCase{"keptExactly", 256, nullptr, Status::matched},
                                           StatusCase{"ownTableSize1024", 1024, nullptr, Status::matched},
                                           StatusCase{"noCapacity", 0, nullptr, Status::unavailable},
                                           StatusCase{"capacityOne", 1, nullptr, Status::unavailable},
                                           StatusCase{"readError", 1024,
                                                      [](const GammaTransferTables&, std::uint32_t) {
                                                          platform::GammaReadResult result;
                                                          result.error = platform::DisplayErrorCode::illegalArgument;
                                                          return result;
                                                      },
                                                      Status::unavailable},
                                           StatusCase{"sevenSamples", 1024,
                                                      [](const GammaTransferTables& written, std::uint32_t) {
                                                          // The channel comparison answers false for seven
                                                          // samples, but the status must not become
                                                          // mismatched: too few samples say nothing about the
                                                          // curve.
                                                          return resampled(written, 7);
                                                      },
                                                      Status::unavailable},
                                           StatusCase{"countBeyondReturnedEntries", 1024,
                                                      [](const GammaTransferTables& written, std::uint32_t) {
                                                          auto result = resampled(written, 4);
                                                          // Claims 1024 samples while each table holds 4. Code
                                                          // that relied on the count would read past the end
                                                          // of the vectors.
                                                          result.sampleCount = 1024;
                                                          return result;
                                                      },
                                                      Status::unavailable},
                                           StatusCase{"blueDrifted", 1024,
                                                      [](const GammaTransferTables& written, std::uint32_t capacity) {
                                                          auto result = resampled(written, capacity);
                                                          // Only blue changes, so judging red or green alone
                                                          // would miss it. An entry v moves by 0.1 v, so
                                                          // entries above about 0.2 pass a tolerance near
                                                          // 0.02.
                                                          for (auto& value : result.tables.blue) value *= 0.9F;
                                                          return result;
                                                      },
                                                      Status::mismatched}),
                         [](const auto& info) { return info.param.name; });

TEST(GammaTransferTableEvidenceTest, ReadBackStatusRawValuesRoundTrip) {
    for (const auto status : {Status::matched, Status::mismatched, Status::unavailable}) {
        EXPECT_EQ(fromRawValue<Status>(rawValue(status)), status);
    }
    EXPECT_EQ(rawValue(Status::mismatched), "mismatched");
    // The raw text is matched with its case, and unknown text gives no value instead of a default
    // status.
    EXPECT_EQ(fromRawValue<Status>("Matched"), std::nullopt);
    EXPECT_EQ(fromRawValue<Status>(""), std::nullopt);
}

} // namespace
} // namespace ulvo
