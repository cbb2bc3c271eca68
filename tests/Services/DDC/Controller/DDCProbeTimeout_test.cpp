/*
 * Races a DDC probe against its time limit on a clock that moves only when a test advances it. The
 * fixture joins a fake transport, a real controller and two virtual sleepers to that clock: the
 * monitor's delayed read waits on one sleeper, the limit on the other. A test starts the probe on
 * the pool, waits until both sleepers are blocked, and only then advances the clock, so neither
 * side can miss the step. What comes back is a snapshot and, if the limit won, the probe task that
 * is still running.
 */
#include "Services/DDC/Controller/DDCProbeTimeout.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "Services/DDC/Controller/DDCController.h"
#include "Foundation/ManualClock.h"
#include "Foundation/VirtualSleeper.h"
#include "Support/Fakes/FakeDDCTransport.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

using test::safety;

class DDCProbeTimeoutTest : public ::testing::Test {
protected:
    // Display 4 is reached through service 70, and each probed code answers 30 of 100. With equal
    // answers, only the purpose decides how many values and reads a probe gives.
    DDCProbeTimeoutTest() {
        transport->connect(4, 70);
        for (const auto code : ddcVCPCodeProbeOrder) {
            transport->setRead(70, code, {0, 30, 100});
        }
    }

    // Lets every sleep end so that the pools can shut down after a failed check.
    void TearDown() override { clock.advance(std::numeric_limits<double>::infinity()); }

    // The call log is filtered by operation name, so other transport calls don't distort the
    // number of reads.
    std::size_t readCount() const {
        std::size_t reads = 0;
        for (const auto& call : transport->calls()) {
            reads += call.operation == "read" ? 1 : 0;
        }
        return reads;
    }

    // Declared ahead of the sleepers, which are built on it. Members are destroyed in reverse
    // order, so the pool goes before the sleepers and the clock its tasks use.
    ManualClock clock;
    // The monitor and the time limit sleep apart, so the test sees which one is still waiting.
    VirtualSleeper monitorSleeper{clock};
    VirtualSleeper timerSleeper{clock};
    BackgroundExecutor pool{"probe-race"};
    std::shared_ptr<test::FakeDDCTransport> transport = std::make_shared<test::FakeDDCTransport>();
    DDCController controller{transport};
};

struct InTimeCase {
    const char* name;
    DDCProbePurpose purpose;
    // Checked twice: against the values in the snapshot and against the reads that reached the
    // transport, so a repeated or extra read fails the test.
    std::size_t expectedValues;
};

void PrintTo(const InTimeCase& value, std::ostream* out) {
    *out << value.name;
}

class DDCProbeInTimeTest : public DDCProbeTimeoutTest, public ::testing::WithParamInterface<InTimeCase> {};

TEST_P(DDCProbeInTimeTest, AProbeThatAnswersJustBeforeTheLimitCompletesNormally) {
    transport->setReadDelay(DDCVCPCode::brightness, monitorSleeper, 7.9);
    const auto outcome = probeDDCWithTimeout(controller, 4, ddcProbeTimeout, GetParam().purpose, pool, timerSleeper);
    ASSERT_TRUE(monitorSleeper.waitForBlockedCount(1, safety));
    ASSERT_TRUE(timerSleeper.waitForBlockedCount(1, safety));

    clock.advance(7.9);
    const auto result = outcome.waitFor(safety);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->timedOutProbeTask.has_value());
    EXPECT_EQ(result->snapshot.values.size(), GetParam().expectedValues);
    EXPECT_EQ(result->snapshot.values.at(DDCVCPCode::brightness), (DDCControlValue{DDCVCPCode::brightness, 30, 100}));
    EXPECT_FALSE(result->snapshot.lastError.has_value());
    EXPECT_EQ(readCount(), GetParam().expectedValues);
    // The clock still stands at 7.9 s, short of the limit, so this sleep can only have ended by
    // being stopped.
    EXPECT_TRUE(timerSleeper.waitForBlockedCount(0, safety)) << "the limit's sleep ends with the race";
}

INSTANTIATE_TEST_SUITE_P(Purposes, DDCProbeInTimeTest,
                         ::testing::Values(InTimeCase{"Full", DDCProbePurpose::full, 8},
                                           InTimeCase{"MediaKeyBrightness", DDCProbePurpose::mediaKeyBrightness, 1}),
                         [](const ::testing::TestParamInfo<InTimeCase>& info) { return std::string(info.param.name); });

TEST_F(DDCProbeTimeoutTest, AProbeOverTheLimitTimesOutAndItsAbandonedTaskStopsAtItsNextCheck) {
    // Ten seconds outlasts the limit, which the steps below place after 7.9 s and no later than
    // 8.0 s.
    transport->setReadDelay(DDCVCPCode::brightness, monitorSleeper, 10);
    const auto outcome = probeDDCWithTimeout(controller, 4, ddcProbeTimeout, DDCProbePurpose::full, pool, timerSleeper);
    ASSERT_TRUE(monitorSleeper.waitForBlockedCount(1, safety));
    ASSERT_TRUE(timerSleeper.waitForBlockedCount(1, safety));

    clock.advance(7.9);
    EXPECT_FALSE(outcome.isResolved());
    clock.advance(0.1);
    const auto result = outcome.waitFor(safety);
    ASSERT_TRUE(result);
    // The whole snapshot is compared, so a timed-out probe must carry no values, only the display
    // and the message.
    EXPECT_EQ(
        result->snapshot,
        (DDCSnapshot{
            4, 0, {}, {}, "모니터 기능 확인 시간이 초과되었습니다. 케이블·허브 연결을 확인한 뒤 다시 시도하세요."}));
    ASSERT_TRUE(result->timedOutProbeTask.has_value());
    EXPECT_FALSE(result->timedOutProbeTask->isResolved()) << "the read on the wire is let run";
    // At 8 s the brightness read still has 2 of its 10 s to go; the time-out did not wake it.
    EXPECT_EQ(monitorSleeper.blockedCount(), 1U);

    // The brightness read comes back 2 s later; the cancelled probe reads nothing more.
    clock.advance(2);
    const auto abandoned = result->timedOutProbeTask->waitFor(safety);
    ASSERT_TRUE(abandoned);
    EXPECT_TRUE(abandoned->values.empty());
    EXPECT_EQ(abandoned->lastError, DDCCancellationError{}.description());
    // Only the brightness read was made; the remaining codes of the full probe were skipped.
    EXPECT_EQ(readCount(), 1U);
    EXPECT_EQ(outcome.result()->snapshot.lastError, result->snapshot.lastError) << "the late answer changes nothing";
}

} // namespace
} // namespace ulvo
