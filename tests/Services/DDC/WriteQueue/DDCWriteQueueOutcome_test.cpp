/*
 * Checks what a caller is told about its request, whether it is applied, fails, is replaced or
 * cancelled, or outlives the queue object. The tests submit requests, play the writer's part
 * through answer() and confirm(), and mostly compare results in the one-line form of summary().
 * The fixture's submit() also runs the main queue, so a write on an idle lane has started when it
 * returns; work handed over from another thread waits until the test runs the main queue.
 */
#include "DDCWriteQueueHarness.h"

#include <gtest/gtest.h>

#include <ostream>

#include <thread>

namespace ulvo::test::writequeue {
namespace {

// A missing connection token and a connection change reported by the writer end in this same text.
const std::string connectionChangedText =
    "failed(transportFailure): 모니터 연결이 바뀌어 이전 요청을 안전하게 중단했습니다.";

struct AnswerCase {
    const char* name;
    DDCControlResult writerAnswer;
    std::string expected;
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
    *out << row.name;
}

class DDCWriteQueueAnswerTest : public DDCWriteQueueTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DDCWriteQueueAnswerTest, TheCallerLearnsWhatBecameOfItsWrite) {
    const auto result = submit(makeRequest(1, brightness, 40));
    ASSERT_EQ(writer->writes.size(), 1u);
    answer(0, GetParam().writerAnswer);
    EXPECT_EQ(summary(result), GetParam().expected);

    // No failure but a time-out keeps the lane from its next write.
    advance(spacing);
    submit(makeRequest(1, contrast, 50));
    // After a time-out the lane settles for 8 s, so the contrast request 0.2 s later is refused
    // and the count stays at 1; after any other answer in the table it becomes the second write.
    const bool settles = GetParam().expected == timeoutText;
    EXPECT_EQ(writer->writes.size(), settles ? 1u : 2u);
}

// A write counts as applied only if both the control and the value read back match; the maximum is
// passed through, as 80 shows. With another control the message reads 40 against 40, because it
// prints the two values but not the control that answered. A cancellation reported by the writer
// counts as a transport failure, not as a cancelled request.
INSTANTIATE_TEST_SUITE_P(
    WriterAnswers, DDCWriteQueueAnswerTest,
    ::testing::Values(
        AnswerCase{"readBackAsWritten", DDCControlValue{brightness, 40, 80}, "applied 40/80"},
        AnswerCase{"readBackOtherValue", DDCControlValue{brightness, 35, 100},
                   "failed(readBackMismatch): 모니터 밝기: 요청한 값으로 확인되지 않았습니다 (요청 40, 확인 35)"},
        AnswerCase{"readBackOtherCode", DDCControlValue{contrast, 40, 100},
                   "failed(readBackMismatch): 모니터 밝기: 요청한 값으로 확인되지 않았습니다 (요청 40, 확인 40)"},
        AnswerCase{"transportError", DDCControllerError::transport("DDC 응답 체크섬이 맞지 않습니다."),
                   "failed(transportFailure): DDC 응답 체크섬이 맞지 않습니다."},
        AnswerCase{"connectionChanged", DDCControllerError::connectionChanged(), connectionChangedText},
        AnswerCase{"writerCancelled", DDCCancellationError{}, "failed(transportFailure): The operation was cancelled."},
        AnswerCase{"writerTimedOut", DDCControllerError::operationTimedOut(), timeoutText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DDCWriteQueueTest, EveryResultCarriesTheRequestItAnswers) {
    const DDCConnectionToken token{9, 3};
    const auto onWireRequest = makeRequest(2, volume, 15, DDCWriteRequestKind::discreteAction, token);
    // Same control and connection but a different kind from its replacement, so a result that took
    // over the replacement's fields would not match.
    const auto replacedRequest = makeRequest(2, volume, 16, DDCWriteRequestKind::brightnessSync, token);
    const auto onWire = submit(onWireRequest);
    const auto replaced = submit(replacedRequest);
    const auto replacement = submit(makeRequest(2, volume, 17, DDCWriteRequestKind::sliderFinalValue, token));
    answer(0, DDCControlValue{volume, 15, 60});

    const DDCWriteResult expectedReplaced{replacedRequest.id,
                                          replacedRequest.key,
                                          16,
                                          DDCWriteRequestKind::brightnessSync,
                                          token,
                                          DDCWriteResultOutcome::supersededBy(17),
                                          std::nullopt};
    const DDCWriteResult expectedOnWire{onWireRequest.id,
                                        onWireRequest.key,
                                        15,
                                        DDCWriteRequestKind::discreteAction,
                                        token,
                                        DDCWriteResultOutcome::applied({volume, 15, 60}),
                                        std::nullopt};
    ASSERT_TRUE(replaced.isResolved());
    ASSERT_TRUE(onWire.isResolved());
    EXPECT_TRUE(*replaced.result() == expectedReplaced) << summary(replaced);
    EXPECT_TRUE(*onWire.result() == expectedOnWire) << summary(onWire);
    EXPECT_EQ(summary(replacement), "pending");
}

TEST_F(DDCWriteQueueTest, AConnectionAwareWriterOnlyWritesToTheConnectionTheCallerSaw) {
    useWriter(std::make_shared<FakeConnectionAwareDDCWriter>(mainQueue.clock()));
    const DDCConnectionToken token{5, 2};

    const auto withoutToken = submit(makeRequest(1, brightness, 10));
    EXPECT_EQ(summary(withoutToken), connectionChangedText);
    EXPECT_TRUE(writer->writes.empty()) << "nothing reaches a monitor that may not be the one meant";

    // Needs no advance(): a request with a token has a lane of its own, so no pause is due from
    // the refused one.
    const auto withToken = submit(makeRequest(1, brightness, 20, DDCWriteRequestKind::sliderFinalValue, token));
    ASSERT_EQ(writer->writes.size(), 1u);
    EXPECT_EQ(writer->writes[0].expectedToken, token);
    confirm(0);
    EXPECT_EQ(summary(withToken), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, APlainWriterIsAskedWithoutTheToken) {
    const auto result =
        submit(makeRequest(1, brightness, 20, DDCWriteRequestKind::sliderFinalValue, DDCConnectionToken{5, 2}));
    ASSERT_EQ(writer->writes.size(), 1u);
    EXPECT_EQ(writer->writes[0].expectedToken, std::nullopt);
    confirm(0);
    EXPECT_EQ(summary(result), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, AWriterThatThrowsFailsOnlyItsOwnWrite) {
    writer->throwOnNextWrite = "I2C 버스를 열 수 없습니다.";
    const auto thrown = submit(makeRequest(1, brightness, 10));
    EXPECT_EQ(summary(thrown), "failed(transportFailure): I2C 버스를 열 수 없습니다.");

    // The failed write is followed by the usual pause, so this one starts only after advance().
    // The fake does not log the throwing write, which makes this one write 0.
    const auto next = submit(makeRequest(1, brightness, 20));
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 1u);
    confirm(0);
    EXPECT_EQ(summary(next), "applied 20/100");
}

TEST_F(DDCWriteQueueTest, CancellationWithdrawsOnlyAWriteThatStillWaits) {
    const CancellationToken alreadyCancelled;
    alreadyCancelled.cancel();
    // A request whose token is cancelled beforehand is answered without a write and leaves no
    // pause behind: the next request goes out at once.
    const auto early = submit(makeRequest(1, brightness, 5), alreadyCancelled);
    EXPECT_EQ(summary(early), cancelledText);
    EXPECT_TRUE(writer->writes.empty());

    const CancellationToken onWireToken;
    const auto onWire = submit(makeRequest(1, brightness, 10), onWireToken);
    ASSERT_EQ(writer->writes.size(), 1u);
    const CancellationToken waitingToken;
    const auto waiting = submit(makeRequest(1, contrast, 20), waitingToken);
    // A submitter may give up on any thread.
    std::thread([&] {
        onWireToken.cancel();
        waitingToken.cancel();
    }).join();
    // The withdrawal is carried out on the main queue, so that has to run before the results are
    // read; join() comes first, so both tokens are cancelled by then.
    mainQueue.runUntilIdle();
    EXPECT_EQ(summary(waiting), cancelledText);
    EXPECT_EQ(summary(onWire), "pending") << "a write on the wire reports its real result";
    EXPECT_FALSE(writer->writes[0].cancellation.isCancelled());

    confirm(0);
    EXPECT_EQ(summary(onWire), "applied 10/100");
    advance(10);
    EXPECT_EQ(writer->writes.size(), 1u) << "the withdrawn write never reaches the monitor";
}

TEST_F(DDCWriteQueueTest, CancellingAReplacedRequestLeavesItsReplacementWaiting) {
    submit(makeRequest(1, contrast, 5));
    const CancellationToken replacedToken;
    const auto replaced = submit(makeRequest(1, brightness, 10), replacedToken);
    const auto replacement = submit(makeRequest(1, brightness, 20));
    // The waiting place for brightness now belongs to the replacement. A withdrawal must go by
    // request, not by control, or this late cancel would drop the value 20.
    replacedToken.cancel();
    mainQueue.runUntilIdle();
    EXPECT_EQ(summary(replaced), "superseded by 20");
    EXPECT_EQ(summary(replacement), "pending");

    confirm(0);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 2u);
    EXPECT_EQ(writer->writes[1].value, 20);
}

TEST_F(DDCWriteQueueTest, CallersOnOtherThreadsAreServedThroughTheMainQueue) {
    PendingResult<DDCWriteResult> result;
    PendingResult<DDCDisplayUnblockResult> unblocked;
    std::thread([&] {
        // Calls the queue directly, because the fixture's submit() would run the main queue on
        // this thread.
        result = queue->submit(makeRequest(1, brightness, 10), CancellationToken());
        unblocked = queue->waitUntilDisplayUnblocked(1, std::nullopt, CancellationToken());
    }).join();
    EXPECT_TRUE(writer->writes.empty()) << "the queue's state is only touched on the main thread";
    EXPECT_FALSE(unblocked.isResolved());

    mainQueue.runUntilIdle();
    ASSERT_EQ(writer->writes.size(), 1u);
    // A write on the wire does not block the display: the waiter is answered while write 0 is
    // still open.
    EXPECT_EQ(unblocked.result(), DDCDisplayUnblockResult::unblocked);
    confirm(0);
    EXPECT_EQ(summary(result), "applied 10/100");
}

TEST_F(DDCWriteQueueTest, DroppingTheQueueStillAnswersEveryWriteItHasTaken) {
    const auto onWire = submit(makeRequest(1, brightness, 10));
    const auto waiting = submit(makeRequest(1, contrast, 20));
    // The waiting request lives on in state that the open write keeps alive, so the lane still
    // pauses and writes contrast after the queue object is gone.
    queue.reset();

    confirm(0);
    advance(spacing);
    ASSERT_EQ(writer->writes.size(), 2u);
    confirm(1);
    EXPECT_EQ(summary(onWire), "applied 10/100");
    EXPECT_EQ(summary(waiting), "applied 20/100");
}

} // namespace
} // namespace ulvo::test::writequeue
