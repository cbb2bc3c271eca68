/*
 * Checks the small rules around a display refresh: when a passive refresh is due, how a run
 * becomes a flight recorder event, which status texts appear and which identities are new. The
 * rules are called as static functions with all their input passed in, so no test depends on the
 * real clock or on an earlier call. Times are built as offsets from a fixed Date, and most
 * expectations sit in tables whose rows mark the boundaries.
 */
#include "Models/DisplayRefresh/DisplayRefreshRules.h"

#include <chrono>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Fractions are cut to the tick of Date, so values such as 103.999 need a Date finer than whole
// seconds.
Date refreshRulesEpochPlus(double seconds) {
    return Date{} + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

TEST(DisplayRefreshRulesTest, PassiveRefreshGateCountsFourSecondsEitherWay) {
    struct GateCase {
        std::optional<double> lastRunAt;
        double now;
        bool due;
    };
    // The distance counts without its sign: 97 is 3 seconds from 100 and not due, 20 is 80 seconds
    // away and due. The limit itself is due, as 104 shows, and so is a first run without an
    // earlier time.
    const GateCase cases[] = {
        {std::nullopt, 100, true}, {100, 100, false}, {100, 103.999, false},
        {100, 104, true},          {100, 250, true},  {100, 97, false}, // clock set back a little
        {100, 20, true},                                                // clock set back a lot
    };
    for (const auto& gate : cases) {
        const auto last = gate.lastRunAt ? std::optional<Date>(refreshRulesEpochPlus(*gate.lastRunAt)) : std::nullopt;
        EXPECT_EQ(DisplayRefreshRules::passiveViewRefreshIsDue(last, refreshRulesEpochPlus(gate.now)), gate.due)
            << gate.now;
    }
}

TEST(DisplayRefreshRulesTest, FlightEventBucketsTheRoundedDuration) {
    struct BucketCase {
        double seconds;
        DDCReliabilityDurationBucket bucket;
    };
    // The duration is rounded to whole milliseconds before it is sorted: 0.0994 s becomes 99 ms
    // and stays under 100, 0.0996 s becomes 100 ms and moves up. An end before the start lands in
    // the lowest bucket.
    const BucketCase cases[] = {
        {-1.0, DDCReliabilityDurationBucket::under100ms},
        {0.0994, DDCReliabilityDurationBucket::under100ms},
        {0.0996, DDCReliabilityDurationBucket::oneHundredTo499ms},
        {0.499, DDCReliabilityDurationBucket::oneHundredTo499ms},
        {0.5, DDCReliabilityDurationBucket::fiveHundredTo999ms},
        {1.0, DDCReliabilityDurationBucket::oneTo2s},
        {1.999, DDCReliabilityDurationBucket::oneTo2s},
        {2.0, DDCReliabilityDurationBucket::over2s},
    };
    for (const auto& bucketCase : cases) {
        const auto start = refreshRulesEpochPlus(10);
        const auto end = refreshRulesEpochPlus(10 + bucketCase.seconds);
        const auto event = DisplayRefreshRules::flightEvent(DisplayFlightRecorderRefreshPhase::full,
                                                            DisplayFlightRecorderOutcome::cancelled, 3, start, end);
        // The event carries the end of the run as its time, not the start.
        EXPECT_EQ(event,
                  DisplayFlightRecorderEvent::refresh(end, DisplayFlightRecorderRefreshPhase::full,
                                                      DisplayFlightRecorderOutcome::cancelled, 3, bucketCase.bucket))
            << bucketCase.seconds;
    }
}

TEST(DisplayRefreshRulesTest, NeutralOutputStatusTextReportsFailuresFirst) {
    EXPECT_EQ(DisplayRefreshRules::neutralOutputStatusText(2, {"A 실패", "B 실패"}),
              "조정한 색감 적용 꺼짐 상태 확인 실패: A 실패; B 실패");
    // A failure is reported even when the count is 0; only with no failure and no count is there
    // no text at all.
    EXPECT_EQ(DisplayRefreshRules::neutralOutputStatusText(0, {"A 실패"}),
              "조정한 색감 적용 꺼짐 상태 확인 실패: A 실패");
    EXPECT_EQ(DisplayRefreshRules::neutralOutputStatusText(1, {}), "조정한 색감 적용 꺼짐 — 화면은 원래 색으로 둡니다");
    EXPECT_EQ(DisplayRefreshRules::neutralOutputStatusText(0, {}), std::nullopt);
}

TEST(DisplayRefreshRulesTest, NewlySeenIdentitiesAreThoseMissingFromTheLastObservation) {
    // The difference goes one way: "z" was seen before and is missing now, yet it is not reported.
    EXPECT_EQ(DisplayRefreshRules::newlySeenIdentities({"a", "b", "c"}, {"b", "z"}), (std::set<std::string>{"a", "c"}));
    EXPECT_TRUE(DisplayRefreshRules::newlySeenIdentities({"a"}, {"a", "b"}).empty());
}

TEST(DisplayRefreshRulesTest, RescanStatusSaysWhatWasReadAndWhatIsBeingChecked) {
    struct RescanCase {
        std::size_t displays;
        std::size_t monitors;
        Language language;
        const char* expected;
    };
    // With 0 monitors the part about checking is left out. In English the displays and the
    // monitors take their plural separately, so 2 displays and 1 monitor give "displays" with
    // "monitor's".
    const RescanCase cases[] = {
        {3, 2, Language::korean, "화면 3개를 다시 읽었습니다 · 모니터 2대의 기능 확인 중… 몇 초 걸릴 수 있습니다"},
        {1, 0, Language::korean, "화면 1개를 다시 읽었습니다"},
        {3, 2, Language::english, "Read 3 displays again · checking 2 monitors' controls… this can take a few seconds"},
        {2, 1, Language::english, "Read 2 displays again · checking 1 monitor's controls… this can take a few seconds"},
        {1, 0, Language::english, "Read 1 display again"},
    };
    for (const auto& rescanCase : cases) {
        EXPECT_EQ(DisplayRefreshRules::rescanStatusText(rescanCase.displays, rescanCase.monitors, rescanCase.language),
                  rescanCase.expected);
    }
}

} // namespace
} // namespace ulvo
