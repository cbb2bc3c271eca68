/*
 * Runs the write queue through random but repeatable event sequences, one per seed, and then
 * checks the record. After 400 random steps on virtual time, settle() answers whatever is still
 * open, so that the final checks see finished writes. Submissions, tokens and the kind of each
 * writer answer are recorded on the way and compared with the writes the fake writer logged.
 * Answers must go through answerWith(), because the distance check reads the recorded kind.
 */
#include "DDCWriteQueueHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace ulvo::test::writequeue {
namespace {

// Drives the queue through a long seeded mix of submissions, cancellations, writer answers
// (including both kinds of time-out), waiters and time, then checks what must hold whatever the
// order of events.
class DDCWriteQueueInvariantTest : public DDCWriteQueueTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // What the writer reports for a write: the value as written, a value one higher, a transport
    // failure or its own time-out. readBack comes first, so entries that resize() adds to
    // `answers` start as readBack.
    enum class WriterAnswer { readBack, otherValue, transportError, writerTimedOut };

    // The token is a copy of the one given to the queue, kept so that a later step can cancel the
    // request and the final check can tell whether a cancelled result was asked for.
    struct Submitted {
        DDCWriteRequest request;
        PendingResult<DDCWriteResult> result;
        CancellationToken cancellation;
    };

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    // A write the queue has already given up on still counts as open until the writer answers it,
    // since answer() is what sets `answeredAt`.
    std::vector<std::size_t> openWrites() const {
        std::vector<std::size_t> open;
        for (std::size_t index = 0; index < writer->writes.size(); ++index) {
            if (!writer->writes[index].answeredAt) {
                open.push_back(index);
            }
        }
        return open;
    }

    void answerWith(std::size_t index, WriterAnswer kind) {
        const auto& write = writer->writes[index];
        // Resized before answering, because the answer can start further writes; the list catches
        // up with those at the next call or before the final checks.
        answers.resize(writer->writes.size());
        answers[index] = kind;
        switch (kind) {
        case WriterAnswer::readBack: answer(index, DDCControlValue{write.code, write.value, 100}); break;
        case WriterAnswer::otherValue:
            answer(index, DDCControlValue{write.code, static_cast<std::uint16_t>(write.value + 1), 100});
            break;
        case WriterAnswer::transportError: answer(index, DDCControllerError::transport("DDC 응답이 없습니다.")); break;
        case WriterAnswer::writerTimedOut: answer(index, DDCControllerError::operationTimedOut()); break;
        }
    }

    void step() {
        const std::array<DisplayID, 3> displays{1, 2, 3};
        const std::array<DDCVCPCode, 2> codes{DDCVCPCode::brightness, DDCVCPCode::contrast};
        // The steps fall on both sides of each limit: 0.05 is shorter than both pauses, 0.1 lies
        // between 0.08 and 0.2, 3 is under the 4 s time limit and 9 outlasts the 8 s settling
        // period.
        const std::array<double, 6> steps{0.05, 0.1, 0.3, 1, 3, 9};
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const auto display = displays[static_cast<std::size_t>(pick(3))];
            // Display 3 takes hot-key writes, with their shorter pause.
            const auto kind =
                display == 3 ? DDCWriteRequestKind::brightnessHotKey : DDCWriteRequestKind::sliderFinalValue;
            const auto request = makeRequest(display, codes[static_cast<std::size_t>(pick(2))],
                                             static_cast<std::uint16_t>(pick(100)), kind);
            const CancellationToken cancellation;
            submitted.push_back({request, queue->submit(request, cancellation), cancellation});
            break;
        }
        case 4:
            if (!submitted.empty()) {
                submitted[static_cast<std::size_t>(pick(static_cast<int>(submitted.size())))].cancellation.cancel();
            }
            break;
        case 5:
        case 6:
            if (const auto open = openWrites(); !open.empty()) {
                const auto index = open[static_cast<std::size_t>(pick(static_cast<int>(open.size())))];
                const int roll = pick(10);
                answerWith(index, roll < 7    ? WriterAnswer::readBack
                                  : roll == 7 ? WriterAnswer::otherValue
                                  : roll == 8 ? WriterAnswer::transportError
                                              : WriterAnswer::writerTimedOut);
            }
            break;
        case 7: {
            const CancellationToken cancellation;
            waiterCancellations.push_back(cancellation);
            waiters.push_back(queue->waitUntilDisplayUnblocked(displays[static_cast<std::size_t>(pick(3))],
                                                               std::nullopt, cancellation));
            break;
        }
        case 8:
            if (!waiterCancellations.empty()) {
                waiterCancellations[static_cast<std::size_t>(pick(static_cast<int>(waiterCancellations.size())))]
                    .cancel();
            }
            break;
        default: advance(steps[static_cast<std::size_t>(pick(static_cast<int>(steps.size())))]); break;
        }
        mainQueue.runUntilIdle();
    }

    // Lets every write come back and every period end.
    void settle() {
        // Answering a write can release the next one waiting in its lane, hence the rounds. Twenty
        // seconds outlast a time limit plus a settling period (4 + 8), and the loop ends once such
        // a stretch brings no new write.
        for (int round = 0; round < 100; ++round) {
            const auto open = openWrites();
            if (open.empty()) {
                advance(20);
                if (openWrites().empty()) {
                    return;
                }
                continue;
            }
            for (const auto index : open) {
                answerWith(index, WriterAnswer::readBack);
            }
            advance(20);
        }
        ADD_FAILURE() << "writes kept coming";
    }

    std::mt19937 random{GetParam()};
    std::vector<Submitted> submitted;
    std::vector<PendingResult<DDCDisplayUnblockResult>> waiters;
    std::vector<CancellationToken> waiterCancellations;
    std::vector<WriterAnswer> answers;
};

TEST_P(DDCWriteQueueInvariantTest, EveryCallerIsAnsweredAndEachLaneWritesOneAtATime) {
    for (int count = 0; count < 400; ++count) {
        step();
    }
    settle();
    const auto& writes = writer->writes;
    answers.resize(writes.size());

    std::size_t answeredByTheWorker = 0;
    for (std::size_t index = 0; index < submitted.size(); ++index) {
        const auto& entry = submitted[index];
        ASSERT_TRUE(entry.result.isResolved()) << "request " << index << " was never answered";
        const auto result = *entry.result.result();
        EXPECT_EQ(result.requestID, entry.request.id);
        const auto& outcome = result.outcome.value;
        if (const auto* applied = std::get_if<DDCWriteResultOutcome::Applied>(&outcome)) {
            EXPECT_EQ(applied->value.current, entry.request.rawValue);
            ++answeredByTheWorker;
        } else if (const auto* superseded = std::get_if<DDCWriteResultOutcome::SupersededBy>(&outcome)) {
            bool replacedByALaterRequest = false;
            for (std::size_t later = index + 1; later < submitted.size(); ++later) {
                replacedByALaterRequest =
                    replacedByALaterRequest || (submitted[later].request.key == entry.request.key &&
                                                submitted[later].request.rawValue == superseded->rawValue);
            }
            EXPECT_TRUE(replacedByALaterRequest) << "request " << index;
        } else {
            ASSERT_TRUE(result.failureCategory.has_value());
            switch (*result.failureCategory) {
            case DDCWriteFailureCategory::cancelled:
                EXPECT_TRUE(entry.cancellation.isCancelled()) << "request " << index;
                break;
            case DDCWriteFailureCategory::settling: break;
            // Transport errors, mismatches and time-outs come from a write that reached the
            // writer, while cancelled, settling and superseded requests must not have; the count
            // below therefore has to equal the number of writes.
            default: ++answeredByTheWorker; break;
            }
        }
    }
    EXPECT_EQ(answeredByTheWorker, writes.size()) << "each write on the wire answers exactly one request";

    for (const auto& waiter : waiters) {
        EXPECT_TRUE(waiter.isResolved());
    }

    // Writes of one lane never overlap and keep their distance.
    for (std::size_t index = 0; index < writes.size(); ++index) {
        EXPECT_FALSE(writes[index].cancellation.isCancelled());
        // Comparing with the next write to the same display is enough, because that one is checked
        // against its own successor in turn. These requests carry no connection token, so a
        // display is one lane.
        for (std::size_t next = index + 1; next < writes.size(); ++next) {
            if (writes[next].displayID != writes[index].displayID) {
                continue;
            }
            const auto& write = writes[index];
            const double start = write.startedAt;
            const double end = *write.answeredAt;
            // The pause runs from the moment the queue had its result, at most 4 s after the
            // start, but no write may begin before the writer is done. For a start at 10 s on
            // display 1, an answer at 11 s allows 11.2; one at 16 s gives max(16, 14.2) = 16.
            const double decided = std::min(end, start + writeTimeout);
            const double pause = write.displayID == 3 ? hotKeySpacing : spacing;
            double earliest = std::max(end, decided + pause);
            // A time-out reported by the writer before the queue's own limit starts a settling
            // period: answered at 11 s, the next write may come at 19 s at the earliest.
            if (answers[index] == WriterAnswer::writerTimedOut && end < start + writeTimeout) {
                earliest = std::max(earliest, end + settlingTimeout);
            }
            EXPECT_GE(writes[next].startedAt, earliest - 1e-6)
                << "write " << next << " on display " << write.displayID << " follows write " << index;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DDCWriteQueueInvariantTest, ::testing::Range(1u, 13u));

} // namespace
} // namespace ulvo::test::writequeue
