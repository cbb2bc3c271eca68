/*
 * Checks how a bounded event list folds repeats and discards old entries. The fixture's helpers
 * build events stamped from a manual clock that moves on with each one, so two calls to the same
 * helper differ at least in time. Tests append such events to a fresh recorder and compare its
 * public entries with the expected list. Folding shows up as a higher coalesced count on the last
 * entry, eviction as a missing first one.
 */
#include "Models/FlightRecorder/DisplayFlightRecorder.h"

#include <string>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"

namespace ulvo {
namespace {

using Event = DisplayFlightRecorderEvent;
using Bucket = DDCReliabilityDurationBucket;

// Events are stamped from an injected clock, as the store does; every step moves it on.
class DisplayFlightRecorderTest : public ::testing::Test {
protected:
    ManualClock clock;

    // Moves the clock before reading it, so successive stamps are 1.5 seconds apart. Folding tests
    // depend on this: equal events have to fold although their times differ.
    Date tick() {
        clock.advance(1.5);
        return clock.now();
    }
    // The count makes otherwise equal refreshes distinct, which lets a test produce as many events
    // that do not fold as it needs. Two calls with the same count differ only in their timestamp.
    Event failedFullRefresh(std::int64_t count = 2) {
        return Event::refresh(tick(), DisplayFlightRecorderRefreshPhase::full, DisplayFlightRecorderOutcome::failed,
                              count, Bucket::oneTo2s);
    }
    Event modeChange() { return Event::displayMode(tick(), DisplayFlightRecorderOutcome::failed, 2, Bucket::oneTo2s); }
    // Passing std::nullopt builds a timeout with no failure category, which must not fold with one
    // that has a category.
    Event probeTimeout(std::optional<DDCWriteFailureCategory> category = DDCWriteFailureCategory::timeout) {
        return Event::ddc(tick(), DisplayFlightRecorderDDCKind::probe, DisplayFlightRecorderDDCOutcome::timedOut,
                          category, Bucket::over2s);
    }
};

TEST_F(DisplayFlightRecorderTest, StartsEmptyWithTheApplicationCapacity) {
    const DisplayFlightRecorder recorder;
    EXPECT_EQ(recorder.capacity, 80U);
    EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(DisplayFlightRecorderTest, ARunOfEqualEventsFoldsIntoOneEntryWithTheNewestTime) {
    DisplayFlightRecorder recorder;
    // Kept outside the loop because the folded entry must carry the time of the fifth event, not
    // of the first.
    Date last;
    for (int index = 0; index < 5; ++index) {
        const auto event = failedFullRefresh();
        last = event.timestamp();
        recorder.append(event);
    }
    ASSERT_EQ(recorder.entries.size(), 1U);
    // The trailing 5 is the coalesced count. The 2 is the event's own count, which folding leaves
    // alone instead of adding up to 10.
    EXPECT_EQ(recorder.entries[0], Event::refresh(last, DisplayFlightRecorderRefreshPhase::full,
                                                  DisplayFlightRecorderOutcome::failed, 2, Bucket::oneTo2s, 5));
}

TEST_F(DisplayFlightRecorderTest, OnlyConsecutiveEventsWithEqualFieldsFold) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        // Expected coalesced count of each remaining entry, oldest first: {1, 2} means two
        // entries, the second folded from two events. The length therefore also checks how many
        // entries remain.
        std::vector<std::int64_t> coalescedCounts;
    };
    // One shared stamp for the events built directly in the table, so time cannot be what keeps
    // them apart.
    const auto at = tick();
    // Braced lists are evaluated left to right, so the helper calls inside one case take rising
    // timestamps in the order in which they are appended.
    const std::vector<Case> cases{
        {"SomethingElseInBetween", {failedFullRefresh(), modeChange(), failedFullRefresh()}, {1, 1, 1}},
        {"DifferentCount", {failedFullRefresh(2), failedFullRefresh(3)}, {1, 1}},
        {"FailureCategoryAbsentThenPresent", {probeTimeout(std::nullopt), probeTimeout()}, {1, 1}},
        {"DifferentFailureCategory", {probeTimeout(DDCWriteFailureCategory::settling), probeTimeout()}, {1, 1}},
        {"DifferentBucket",
         {Event::displayMode(at, DisplayFlightRecorderOutcome::succeeded, 1, Bucket::under100ms),
          Event::displayMode(at, DisplayFlightRecorderOutcome::succeeded, 1, Bucket::oneHundredTo499ms)},
         {1, 1}},
        {"DifferentPhase",
         {Event::colorProfile(at, DisplayFlightRecorderProfilePhase::sync, DisplayFlightRecorderOutcome::succeeded, 1,
                              Bucket::under100ms),
          Event::colorProfile(at, DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::succeeded, 1,
                              Bucket::under100ms)},
         {1, 1}},
        {"DifferentDDCKind",
         {Event::ddc(at, DisplayFlightRecorderDDCKind::writeBrightnessHotKey,
                     DisplayFlightRecorderDDCOutcome::succeeded, std::nullopt, Bucket::under100ms),
          Event::ddc(at, DisplayFlightRecorderDDCKind::writeSliderFinalValue,
                     DisplayFlightRecorderDDCOutcome::succeeded, std::nullopt, Bucket::under100ms)},
         {1, 1}},
        // Same fields in another case are different events.
        {"RefreshThenModeWithEqualFields",
         {Event::refresh(at, DisplayFlightRecorderRefreshPhase::full, DisplayFlightRecorderOutcome::succeeded, 1,
                         Bucket::none),
          Event::displayMode(at, DisplayFlightRecorderOutcome::succeeded, 1, Bucket::none)},
         {1, 1}},
        {"ProbeTimeoutsThreeInARow", {probeTimeout(), probeTimeout(), probeTimeout()}, {3}},
        {"FoldAfterABreak", {modeChange(), failedFullRefresh(), failedFullRefresh()}, {1, 2}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DisplayFlightRecorder recorder;
        for (const auto& event : testCase.events) {
            recorder.append(event);
        }
        std::vector<std::int64_t> counts;
        for (const auto& entry : recorder.entries) {
            counts.push_back(entry.coalescedCount());
        }
        EXPECT_EQ(counts, testCase.coalescedCounts);
        // Holds for folded runs too: after three probe timeouts the single entry must show the
        // time of the third.
        EXPECT_EQ(recorder.entries.back().timestamp(), testCase.events.back().timestamp());
    }
}

TEST_F(DisplayFlightRecorderTest, TheEightyFirstDistinctEventDropsTheOldest) {
    DisplayFlightRecorder recorder;
    std::vector<Event> appended;
    // Counts 1 to 81 make each event differ from its neighbour, so none fold and the last append
    // exceeds the capacity of 80 by one.
    for (std::int64_t count = 1; count <= 81; ++count) {
        appended.push_back(failedFullRefresh(count));
        recorder.append(appended.back());
    }
    ASSERT_EQ(recorder.entries.size(), 80U);
    // Index 1 is the event with count 2, so only the one with count 1 was dropped.
    EXPECT_EQ(recorder.entries.front(), appended[1]);
    EXPECT_EQ(recorder.entries.back(), appended[80]);

    // A folded event does not grow the list or drop anything.
    recorder.append(failedFullRefresh(81));
    ASSERT_EQ(recorder.entries.size(), 80U);
    EXPECT_EQ(recorder.entries.front(), appended[1]);
    EXPECT_EQ(recorder.entries.back().coalescedCount(), 2);
}

TEST_F(DisplayFlightRecorderTest, SmallCapacitiesKeepOnlyTheNewest) {
    // With capacity 0 an append must leave the list empty, not keep the newest event.
    DisplayFlightRecorder none{0, {}};
    none.append(modeChange());
    EXPECT_TRUE(none.entries.empty());

    DisplayFlightRecorder two{2, {}};
    // Kept in variables because calling a helper again would give a new timestamp and the
    // comparison below would fail.
    const auto first = modeChange();
    const auto second = failedFullRefresh();
    const auto third = probeTimeout();
    two.append(first);
    two.append(second);
    two.append(third);
    EXPECT_EQ(two.entries, (std::vector<Event>{second, third}));
}

} // namespace
} // namespace ulvo
