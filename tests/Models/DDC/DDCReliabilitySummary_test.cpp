/*
 * Checks the running record of how reliably a monitor answers probes and accepts writes. Probe
 * tests feed hand-built snapshots into a summary and compare status, counts and duration; write
 * tests turn a result into a status first and then pass it through the begin and complete calls.
 * Both halves live in one summary object, so several tests also confirm that a call leaves the
 * fields of the other half, or of a newer write, as they were. Durations are kept in milliseconds
 * and shown only as coarse buckets in the labels.
 */
#include "Models/DDC/DDCReliabilitySummary.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"

namespace ulvo {
namespace {

// Walks the codes in their listed order: the first `answered` ones get a value, the next `refused`
// ones a refusal, and the rest stay absent from both maps. With (2, 6), indexes 0 and 1 answer and
// 2 to 7 refuse. Counts beyond the end of the list are silently cut off, because the loop runs
// over the codes.
DDCSnapshot snapshotWith(int answered, int refused, std::optional<std::string> lastError = std::nullopt) {
    DDCSnapshot snapshot;
    snapshot.displayID = 2;
    int index = 0;
    for (const auto code : ddcVCPCodeAllCases) {
        if (index < answered) {
            snapshot.values[code] = DDCControlValue{code, 1, 100};
        } else if (index < answered + refused) {
            snapshot.unsupported[code] = "이 모니터는 해당 설정 항목에 응답하지 않습니다.";
        }
        ++index;
    }
    snapshot.lastError = std::move(lastError);
    return snapshot;
}

struct ProbeCase {
    const char* name;
    DDCSnapshot snapshot;
    bool timedOut;
    DDCReliabilityProbeStatus status;
    std::int64_t supported;
    std::int64_t unsupported;
};

class DDCReliabilitySummaryProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DDCReliabilitySummaryProbe, CompletingSetsStatusAndCappedCountsAndKeepsTheWriteFields) {
    DDCReliabilitySummary summary;
    // The write fields get distinctive values so that a probe completion which reset them would be
    // noticed; with untouched defaults a reset would look the same as no change.
    summary.lastWriteStatus = DDCWriteReliabilityStatus::settling;
    summary.lastWriteDurationMilliseconds = 4000;
    summary.attemptedWriteCount = 5;
    summary.failedWriteCount = 2;
    const auto writeFields = summary;

    summary.completeProbe(GetParam().snapshot, 640, GetParam().timedOut);

    EXPECT_EQ(summary.probeStatus, GetParam().status);
    EXPECT_EQ(summary.probeDurationMilliseconds, 640);
    EXPECT_EQ(summary.supportedControlCount, GetParam().supported);
    EXPECT_EQ(summary.unsupportedControlCount, GetParam().unsupported);
    EXPECT_EQ(summary.lastWriteStatus, writeFields.lastWriteStatus);
    EXPECT_EQ(summary.lastWriteDurationMilliseconds, writeFields.lastWriteDurationMilliseconds);
    EXPECT_EQ(summary.attemptedWriteCount, writeFields.attemptedWriteCount);
    EXPECT_EQ(summary.failedWriteCount, writeFields.failedWriteCount);
}

// The order of precedence shows in the rows: a timeout wins even with two values present, any
// value wins over refusals, refusals or an error alone mean failed, and an empty snapshot is
// unknown. Each count is capped at 8 separately, so 12 answers are reported as 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCReliabilitySummaryProbe,
    ::testing::Values(
        ProbeCase{"TimedOutWithTwoValues", snapshotWith(2, 0), true, DDCReliabilityProbeStatus::timedOut, 2, 0},
        ProbeCase{"AnsweredCodes", snapshotWith(2, 6), false, DDCReliabilityProbeStatus::succeeded, 2, 6},
        ProbeCase{"OnlyRefusals", snapshotWith(0, 8), false, DDCReliabilityProbeStatus::failed, 0, 8},
        ProbeCase{"OnlyAnError", snapshotWith(0, 0, "no bus"), false, DDCReliabilityProbeStatus::failed, 0, 0},
        ProbeCase{"NothingAtAll", snapshotWith(0, 0), false, DDCReliabilityProbeStatus::unknown, 0, 0},
        ProbeCase{"TwelveAnsweredReportEight", snapshotWith(12, 10), false, DDCReliabilityProbeStatus::succeeded, 8,
                  8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DDCReliabilitySummary, AProbeWithoutDurationLeavesNone) {
    DDCReliabilitySummary summary;
    // An earlier duration is planted here because completing without one must clear it; otherwise
    // the label would pair new counts with an old time.
    summary.probeDurationMilliseconds = 100;
    summary.completeProbe(snapshotWith(1, 0), std::nullopt, false);
    EXPECT_EQ(summary.probeDurationMilliseconds, std::nullopt);
    EXPECT_EQ(summary.probeDetailLabel(Language::korean), "응답 1개 · 무응답 0개 · 시간 기록 없음");
}

TEST(DDCReliabilitySummary, BeginningAProbeMarksItPendingWithoutDuration) {
    DDCReliabilitySummary summary;
    summary.completeProbe(snapshotWith(3, 5), 120, false);
    // Starting a probe clears the 120 ms but keeps the earlier count of 3, so the last known
    // counts remain readable until the next completion overwrites them.
    summary.beginProbe();
    EXPECT_EQ(summary.probeStatus, DDCReliabilityProbeStatus::pending);
    EXPECT_EQ(summary.probeDurationMilliseconds, std::nullopt);
    EXPECT_EQ(summary.supportedControlCount, 3);
}

// Each lower bound belongs to its bucket: 99 is still under 100 ms, 100 is already in the next
// one. Only an absent duration gives `none`; a negative one such as -5 falls into the lowest
// bucket.
TEST(DDCReliabilitySummary, DurationBucketBoundaries) {
    const std::vector<std::pair<std::optional<std::int64_t>, DDCReliabilityDurationBucket>> rows{
        {std::nullopt, DDCReliabilityDurationBucket::none},
        {-5, DDCReliabilityDurationBucket::under100ms},
        {0, DDCReliabilityDurationBucket::under100ms},
        {99, DDCReliabilityDurationBucket::under100ms},
        {100, DDCReliabilityDurationBucket::oneHundredTo499ms},
        {499, DDCReliabilityDurationBucket::oneHundredTo499ms},
        {500, DDCReliabilityDurationBucket::fiveHundredTo999ms},
        {999, DDCReliabilityDurationBucket::fiveHundredTo999ms},
        {1000, DDCReliabilityDurationBucket::oneTo2s},
        {1999, DDCReliabilityDurationBucket::oneTo2s},
        {2000, DDCReliabilityDurationBucket::over2s},
        {3'600'000, DDCReliabilityDurationBucket::over2s},
    };
    for (const auto& [milliseconds, bucket] : rows) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(milliseconds ? std::to_string(*milliseconds) : "none");
        EXPECT_EQ(ddcReliabilityDurationBucket(milliseconds), bucket);
        DDCReliabilitySummary summary;
        // The same duration goes into both fields, so the two accessors are held to the same
        // boundaries as the free function.
        summary.probeDurationMilliseconds = milliseconds;
        summary.lastWriteDurationMilliseconds = milliseconds;
        EXPECT_EQ(summary.probeDurationBucket(), bucket);
        EXPECT_EQ(summary.lastWriteDurationBucket(), bucket);
    }
}

TEST(DDCReliabilitySummary, ElapsedTimeOnTheClockIsRoundedToWholeMillisecondsNeverBelowZero) {
    ManualClock clock;
    const auto start = clock.now();
    // 99.4 ms rounds down to 99, which keeps it just inside the lowest bucket.
    clock.advance(0.0994);
    EXPECT_EQ(elapsedMilliseconds(start, clock.now()), 99);
    EXPECT_EQ(ddcReliabilityDurationBucket(elapsedMilliseconds(start, clock.now())),
              DDCReliabilityDurationBucket::under100ms);

    // A new starting point is taken so that the next step is measured alone and not on top of the
    // first 99.4 ms.
    const auto second = clock.now();
    clock.advance(0.4995);
    // 499.5 ms is 500 ms, no longer in the 100-499 bucket.
    EXPECT_EQ(elapsedMilliseconds(second, clock.now()), 500);
    EXPECT_EQ(ddcReliabilityDurationBucket(elapsedMilliseconds(second, clock.now())),
              DDCReliabilityDurationBucket::fiveHundredTo999ms);

    // The arguments are swapped on purpose: an end before the start gives 0 and not a negative
    // duration.
    EXPECT_EQ(elapsedMilliseconds(clock.now(), start), 0);
}

TEST(DDCReliabilitySummary, DetailLinesInBothLanguages) {
    DDCReliabilitySummary summary;
    summary.supportedControlCount = 2;
    summary.unsupportedControlCount = 6;
    summary.probeDurationMilliseconds = 1500;
    EXPECT_EQ(summary.probeDetailLabel(Language::korean), "응답 2개 · 무응답 6개 · 1\u20132초");
    EXPECT_EQ(summary.probeDetailLabel(Language::english), "responses 2 · no response 6 · 1\u20132 s");

    // Counts alone don't produce a detail line. While the write status still has its initial
    // value, the label reports no record even with 4 attempts stored.
    summary.attemptedWriteCount = 4;
    summary.failedWriteCount = 1;
    EXPECT_EQ(summary.writeDetailLabel(Language::korean), "기록된 직접 적용 없음");
    EXPECT_EQ(summary.writeDetailLabel(Language::english), "No direct apply recorded");

    // Once a status is set, the counts appear, and 120 ms is shown through its bucket as 0.1 to
    // 0.5 seconds.
    summary.lastWriteStatus = DDCWriteReliabilityStatus::succeeded;
    summary.lastWriteDurationMilliseconds = 120;
    EXPECT_EQ(summary.writeDetailLabel(Language::korean), "시도 4회 · 실패 1회 · 0.1\u20130.5초");
    EXPECT_EQ(summary.writeDetailLabel(Language::english), "attempts 4 · failures 1 · 0.1\u20130.5 sec");
}

// The category is set separately from the outcome, so a failed outcome can be built with or
// without one.
DDCWriteResult resultWith(DDCWriteResultOutcome outcome, std::optional<DDCWriteFailureCategory> category) {
    DDCWriteResult result;
    result.key = {2, DDCVCPCode::brightness};
    result.outcome = std::move(outcome);
    result.failureCategory = category;
    return result;
}

struct StatusCase {
    const char* name;
    DDCWriteResult result;
    DDCWriteReliabilityStatus status;
    bool countsAsFailure;
};

class DDCWriteReliabilityStatusMapping : public ::testing::TestWithParam<StatusCase> {};

// The mapped status is passed on to a fresh summary, which ties the two steps together: beginning
// raises the attempt count, completing stores status and duration and raises the failure count
// only for statuses that count as failures.
TEST_P(DDCWriteReliabilityStatusMapping, MapsTheResultAndCountsFailures) {
    const auto status = ddcWriteReliabilityStatus(GetParam().result);
    EXPECT_EQ(status, GetParam().status);

    DDCReliabilitySummary summary;
    summary.beginWrite();
    summary.completeWrite(status, 250);
    EXPECT_EQ(summary.lastWriteStatus, GetParam().status);
    EXPECT_EQ(summary.lastWriteDurationMilliseconds, 250);
    EXPECT_EQ(summary.attemptedWriteCount, 1);
    EXPECT_EQ(summary.failedWriteCount, GetParam().countsAsFailure ? 1 : 0);
}

using WriteOutcome = DDCWriteResultOutcome;
using Category = DDCWriteFailureCategory;
using Status = DDCWriteReliabilityStatus;

// For a failed outcome the category picks the status, and without a category the plain `failed` is
// used. Cancelled is the one failed outcome here that leaves the failure count at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCWriteReliabilityStatusMapping,
    ::testing::Values(
        StatusCase{"Applied", resultWith(WriteOutcome::applied({DDCVCPCode::brightness, 40, 100}), std::nullopt),
                   Status::succeeded, false},
        StatusCase{"Superseded", resultWith(WriteOutcome::supersededBy(60), std::nullopt), Status::superseded, false},
        StatusCase{"FailedWithoutCategory", resultWith(WriteOutcome::failed("x"), std::nullopt), Status::failed, true},
        StatusCase{"Timeout", resultWith(WriteOutcome::failed("x"), Category::timeout), Status::timedOut, true},
        StatusCase{"ReadBackMismatch", resultWith(WriteOutcome::failed("x"), Category::readBackMismatch),
                   Status::readBackMismatch, true},
        StatusCase{"TransportFailure", resultWith(WriteOutcome::failed("x"), Category::transportFailure),
                   Status::transportFailure, true},
        StatusCase{"Settling", resultWith(WriteOutcome::failed("x"), Category::settling), Status::settling, true},
        StatusCase{"Cancelled", resultWith(WriteOutcome::failed("x"), Category::cancelled), Status::cancelled, false},
        StatusCase{"Unknown", resultWith(WriteOutcome::failed("x"), Category::unknown), Status::unknown, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DDCReliabilitySummary, WriteCountersStopAtNinetyNine) {
    DDCReliabilitySummary summary;
    // 120 rounds go past the limit of 99, so both counters must stop there and not wrap or grow.
    // From the second round on, the checks inside the loop also show that beginning a write clears
    // the 4000 ms left by the one before.
    for (int write = 0; write < 120; ++write) {
        summary.beginWrite();
        EXPECT_EQ(summary.lastWriteStatus, DDCWriteReliabilityStatus::pending);
        EXPECT_EQ(summary.lastWriteDurationMilliseconds, std::nullopt);
        summary.completeWrite(DDCWriteReliabilityStatus::timedOut, 4000);
    }
    EXPECT_EQ(summary.attemptedWriteCount, 99);
    EXPECT_EQ(summary.failedWriteCount, 99);
    EXPECT_EQ(summary.writeDetailLabel(Language::english), "attempts 99 · failures 99 · over 2 s");
}

TEST(DDCReliabilitySummary, AnOvertakenWriteOnlyCountsItsFailure) {
    DDCReliabilitySummary summary;
    summary.beginWrite();
    // The second write begins before the first has completed, so the completion below stands for
    // the newer one and the older one is left as overtaken. At that point there are 2 attempts and
    // no failures.
    summary.beginWrite();
    summary.completeWrite(DDCWriteReliabilityStatus::succeeded, 80);
    const auto before = summary;

    // Being superseded is no failure, so the whole summary must stay equal to the copy.
    summary.countOvertakenWrite(DDCWriteReliabilityStatus::superseded);
    EXPECT_EQ(summary, before);

    // A late failure of the older write raises only the failure count, from 0 to 1. Status and the
    // 80 ms still describe the newer write, which comparing whole objects confirms.
    summary.countOvertakenWrite(DDCWriteReliabilityStatus::transportFailure);
    auto expected = before;
    expected.failedWriteCount = 1;
    EXPECT_EQ(summary, expected);
}

} // namespace
} // namespace ulvo
