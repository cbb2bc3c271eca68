/*
 * Pins down when and in what order the queue writes: one write at a time per lane, the latest
 * value per control, and a pause after each write. The tests work on virtual time: they submit
 * requests, answer the write on the wire, advance to just before and just after a due moment, and
 * look at the writes the fake writer logged. A waiting write appears only once the earlier one is
 * answered and the clock has moved.
 */
#include "DDCWriteQueueHarness.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ulvo::test::writequeue {
namespace {

TEST_F(DDCWriteQueueTest, ABurstOnOneControlWritesOnlyTheLatestValueAfterTheOneOnTheWire) {
    const auto onWire = submit(makeRequest(1, brightness, 10));
    ASSERT_EQ(writer->writes.size(), 1u);

    const auto second = submit(makeRequest(1, brightness, 20));
    EXPECT_EQ(summary(second), "pending") << "the write on the wire is never replaced; the next one waits behind it";
    const auto third = submit(makeRequest(1, brightness, 30));
    const auto fourth = submit(makeRequest(1, brightness, 40));
    EXPECT_EQ(summary(second), "superseded by 30");
    EXPECT_EQ(summary(third), "superseded by 40");
    EXPECT_EQ(summary(fourth), "pending");

    advance(1);
    confirm(0);
    EXPECT_EQ(summary(onWire), "applied 10/100");
    // The answer came at 1 s, so the lane is free again at 1.2 s: the check at 1.199 s still finds
    // one write, and the one at 1.209 s finds the second, stamped 1.2.
    advance(spacing - 0.001);
    EXPECT_EQ(writer->writes.size(), 1u) << "the lane pauses after every write";
    advance(0.01);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_EQ(writer->writes[1].value, 40);
    EXPECT_NEAR(writer->writes[1].startedAt, 1 + spacing, 1e-6);
    confirm(1);
    EXPECT_EQ(summary(fourth), "applied 40/100");
    advance(10);
    EXPECT_EQ(writer->writes.size(), 2u);
}

TEST_F(DDCWriteQueueTest, ANewerRequestTakesTheOrderPositionOfTheOneItReplaces) {
    // The contrast write occupies the lane, so that the three requests after it have to wait.
    // Brightness 30 inherits the place of brightness 10 and goes out before volume, although it
    // was submitted after it.
    submit(makeRequest(1, contrast, 5));
    const auto firstBrightness = submit(makeRequest(1, brightness, 10));
    const auto volumeWrite = submit(makeRequest(1, volume, 20));
    const auto secondBrightness = submit(makeRequest(1, brightness, 30));
    EXPECT_EQ(summary(firstBrightness), "superseded by 30");

    confirm(0);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_EQ(writer->writes[1].code, brightness);
    EXPECT_EQ(writer->writes[1].value, 30);
    confirm(1);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 3u);
    EXPECT_EQ(writer->writes[2].code, volume);
    confirm(2);
    EXPECT_EQ(summary(secondBrightness), "applied 30/100");
    EXPECT_EQ(summary(volumeWrite), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, AWithdrawnRequestLeavesItsPlaceToTheNextRequestForTheSameControl) {
    submit(makeRequest(1, contrast, 5));
    const CancellationToken withdrawn;
    const auto firstBrightness = submit(makeRequest(1, brightness, 10), withdrawn);
    const auto volumeWrite = submit(makeRequest(1, volume, 20));
    withdrawn.cancel();
    // The withdrawal is carried out on the main queue, so that has to run before the result is
    // read.
    mainQueue.runUntilIdle();
    EXPECT_EQ(summary(firstBrightness), cancelledText);

    // Submitted after the volume write, yet taken at the brightness write's earlier place.
    const auto secondBrightness = submit(makeRequest(1, brightness, 30));
    confirm(0);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_EQ(writer->writes[1].code, brightness);
    EXPECT_EQ(writer->writes[1].value, 30);
    confirm(1);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 3u);
    EXPECT_EQ(writer->writes[2].code, volume);
    confirm(2);
    advance(10);
    EXPECT_EQ(writer->writes.size(), 3u) << "the stale place is skipped, not written twice";
    EXPECT_EQ(summary(secondBrightness), "applied 30/100");
    EXPECT_EQ(summary(volumeWrite), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, EachConnectionOfADisplayIsALaneOfItsOwn) {
    const DDCConnectionToken first{7, 1};
    const DDCConnectionToken second{7, 2};
    const auto kind = DDCWriteRequestKind::sliderFinalValue;
    const auto onFirst = submit(makeRequest(1, brightness, 10, kind, first));
    const auto onSecond = submit(makeRequest(1, brightness, 20, kind, second));
    // The same display without a token counts as a third lane, not as a match for either
    // connection.
    const auto onAny = submit(makeRequest(1, brightness, 30, kind, std::nullopt));
    ASSERT_EQ(writer->writes.size(), 3u) << "no lane waits for another";
    EXPECT_EQ(summary(onFirst), "pending");
    EXPECT_EQ(summary(onSecond), "pending");
    EXPECT_EQ(summary(onAny), "pending");

    const auto nextOnFirst = submit(makeRequest(1, brightness, 11, kind, first));
    const auto nextOnSecond = submit(makeRequest(1, brightness, 21, kind, second));
    // The first lane is answered at 0 s and due again at 0.2, the second is answered at 0.1 s and
    // due at 0.3. The write without a token stays open throughout and holds up neither.
    confirm(0);
    advance(0.1);
    confirm(1);
    advance(0.1 + 0.001);
    ASSERT_EQ(writer->writes.size(), 4u);
    EXPECT_EQ(writer->writes[3].value, 11);
    EXPECT_NEAR(writer->writes[3].startedAt, spacing, 1e-6);
    advance(0.1);
    ASSERT_EQ(writer->writes.size(), 5u);
    EXPECT_EQ(writer->writes[4].value, 21);
    EXPECT_NEAR(writer->writes[4].startedAt, 0.1 + spacing, 1e-6) << "each lane pauses on its own";
}

struct SpacingCase {
    const char* name;
    DDCWriteRequestKind kind;
    bool writeFails;
    double pause;
};

void PrintTo(const SpacingCase& row, std::ostream* out) {
    *out << row.name;
}

class DDCWriteQueueSpacingTest : public DDCWriteQueueTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(DDCWriteQueueSpacingTest, TheNextWriteOfTheLaneWaitsForThePauseOfTheWriteBefore) {
    const auto& row = GetParam();
    // The first write has the row's kind, while the next is a slider write. The hot-key rows
    // therefore show that the pause depends on the write before, not on the one waiting.
    submit(makeRequest(1, brightness, 10, row.kind));
    const auto next = submit(makeRequest(1, contrast, 20));
    // Answering at 0.5 s rather than at once tells a pause counted from the answer apart from one
    // counted from the start: a hot-key row expects the next write at 0.58 s, not at 0.5.
    advance(0.5);
    if (row.writeFails) {
        answer(0, DDCControllerError::transport("DDC 응답이 없습니다."));
    } else {
        confirm(0);
    }
    advance(row.pause - 0.001);
    EXPECT_EQ(writer->writes.size(), 1u);
    advance(0.01);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_NEAR(writer->writes[1].startedAt, 0.5 + row.pause, 1e-6);
}

// Of these kinds, the hot key alone has the short pause, and a failed write is followed by the
// same pause as a successful one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DDCWriteQueueSpacingTest,
    ::testing::Values(SpacingCase{"sliderFinalValue", DDCWriteRequestKind::sliderFinalValue, false, 0.2},
                      SpacingCase{"discreteAction", DDCWriteRequestKind::discreteAction, false, 0.2},
                      SpacingCase{"brightnessHotKey", DDCWriteRequestKind::brightnessHotKey, false, 0.08},
                      SpacingCase{"brightnessSync", DDCWriteRequestKind::brightnessSync, false, 0.2},
                      SpacingCase{"emergencyRecovery", DDCWriteRequestKind::emergencyRecovery, false, 0.2},
                      SpacingCase{"failedHotKey", DDCWriteRequestKind::brightnessHotKey, true, 0.08},
                      SpacingCase{"failedSlider", DDCWriteRequestKind::sliderFinalValue, true, 0.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DDCWriteQueueTest, ThePauseAlsoFollowsTheLastWriteButAnIdleLaneStartsAtOnce) {
    submit(makeRequest(1, brightness, 10));
    confirm(0);
    advance(0.1);
    // Half of the 0.2 s pause is over when this request arrives; it waits for the remaining half
    // rather than for a fresh pause, and starts at 0.2 s.
    const auto duringPause = submit(makeRequest(1, brightness, 20));
    EXPECT_EQ(writer->writes.size(), 1u) << "the worker still holds the lane during its pause";
    advance(0.1 + 0.001);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_NEAR(writer->writes[1].startedAt, spacing, 1e-6);

    confirm(1);
    // One second outlasts the pause, so the worker has let go of the lane and the next request
    // starts within submit().
    advance(1);
    submit(makeRequest(1, brightness, 30));
    EXPECT_EQ(writer->writes.size(), 3u) << "nothing to wait for on an idle lane";
    EXPECT_EQ(summary(duringPause), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, TheQueueWaitsWithTheSleepAndTheDurationsItIsGiven) {
    std::vector<double> waits;
    // The recorder passes each wait on to the main queue's timers, so waits still end on virtual
    // time. All four durations differ from the fixture's, which shows that the queue uses the ones
    // it is given.
    const auto timers = mainQueueSleep(mainQueue);
    queue = std::make_unique<DDCWriteQueue>(writer, mainQueue, 1.5, 0.5, 3, 6,
                                            [&waits, timers](double seconds, const CancellationToken& cancellation) {
                                                waits.push_back(seconds);
                                                return timers(seconds, cancellation);
                                            });
    submit(makeRequest(1, brightness, 10));
    confirm(0);
    advance(1.5);
    submit(makeRequest(1, brightness, 20, DDCWriteRequestKind::brightnessHotKey));
    answer(1, DDCControllerError::operationTimedOut());
    // Time limit and pause of each write, and the settling period of the second.
    EXPECT_EQ(waits, (std::vector<double>{3, 1.5, 3, 6, 0.5}));

    // The settling period began at 1.5 s and ends at 7.5 s. A request at 7.499 s is refused at
    // once and never reaches the writer; one at 7.509 s becomes the third write.
    advance(6 - 0.001);
    EXPECT_EQ(summary(submit(makeRequest(1, contrast, 1))), settlingText);
    advance(0.01);
    const auto third = submit(makeRequest(1, contrast, 2));
    ASSERT_EQ(writer->writes.size(), 3u);
    advance(3 - 0.001);
    EXPECT_EQ(summary(third), "pending");
    advance(0.001);
    EXPECT_EQ(summary(third), timeoutText);
}

} // namespace
} // namespace ulvo::test::writequeue
