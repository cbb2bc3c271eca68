/*
 * Runs whole VCP dumps, and single dump reads, against a fake controller on a manual clock. The
 * runner goes through the curated codes in order and turns each answer into a report entry, until
 * the list ends, a read times out, the total budget is spent or the token is cancelled. The tests
 * steer this by giving a code an answer, making it hang or charging time for each read. A read
 * that is still open when the dump ends is handed back in the result, and the tests finish it by
 * hand to show that the report was not waiting for it.
 */
#include "Services/DDC/Dump/DDCVCPDumpRunner.h"

#include <gtest/gtest.h>

#include <limits>

#include "Services/DDC/Dump/DDCVCPDumpService.h"
#include "Foundation/DateCoding.h"
#include "Foundation/VirtualSleeper.h"
#include "Support/Fakes/FakeDDCController.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

// Report entries follow this list, so one index serves for a code, its label and its entry.
const auto& order = VCPDumpCode::curatedDumpOrder();

class DDCVCPDumpRunnerTest : public ::testing::Test {
protected:
    DDCVCPDumpRunnerTest() {
        display.id = 3;
        display.name = "Studio Monitor";
    }

    // Lets every sleep end so that the pool can shut down after a failed check.
    void TearDown() override { clock.advance(std::numeric_limits<double>::infinity()); }

    // The default token is a fresh one that nobody cancels, so only the cancellation tests need to
    // pass their own.
    PendingResult<VCPDumpResult> run(VCPDumpPrivacyMode mode,
                                     const CancellationToken& cancellation = CancellationToken()) {
        return runner.run(display, mode, reportDate, cancellation);
    }

    ManualClock clock;
    VirtualSleeper sleeper{clock};
    BackgroundExecutor pool{"vcp-dump"};
    // The fake shares the runner's clock, which lets a read use up budget: with a cost per read
    // set, time passes without the test advancing the clock.
    std::shared_ptr<test::FakeDDCController> controller = std::make_shared<test::FakeDDCController>(clock);
    DDCVCPDumpRunner runner{controller, clock, pool, sleeper};
    DisplaySnapshot display;
    // A fixed date makes the report's generation time exactly comparable.
    const Date reportDate = *parseISO8601("2025-03-01T09:30:00Z");
};

TEST_F(DDCVCPDumpRunnerTest, AMonitorThatAnswersEverythingGivesEveryEntryWithItsValues) {
    // This is the last curated code, 0xDF. Its maximum of 0 leaves nothing to divide by, which is
    // the case checked on the last entry below.
    controller->answer(DDCVCPCode::vcpVersion, DDCControlValue{DDCVCPCode::vcpVersion, 0x22, 0});
    const auto result = run(VCPDumpPrivacyMode::hardwareDetails).waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    const auto& report = result->report;

    EXPECT_EQ(report.schema, "UlvoVCPDumpReport");
    EXPECT_EQ(report.version, 1);
    EXPECT_EQ(report.generatedAt, reportDate);
    EXPECT_EQ(report.display, (VCPDumpDisplay{true, "Studio Monitor", 3}));
    EXPECT_EQ(report.capabilitiesMCCS, "Capabilities/MCCS not collected in v1");
    EXPECT_FALSE(report.timedOut);
    EXPECT_FALSE(report.cancelled);
    EXPECT_FALSE(result->inFlightReadTask.has_value());

    // Written out instead of taken from the curated list, so that a code added, dropped or moved
    // there fails this test.
    const std::vector<std::string> expectedCodes{
        "0x10", "0x12", "0x13", "0x14", "0x16", "0x18", "0x1A", "0x52", "0x60", "0x62", "0x6C", "0x6E", "0x70", "0x87",
        "0x8D", "0xAC", "0xAE", "0xB2", "0xB6", "0xC0", "0xC6", "0xC8", "0xC9", "0xCA", "0xCC", "0xD6", "0xDC", "0xDF"};
    ASSERT_EQ(report.entries.size(), expectedCodes.size());
    for (std::size_t index = 0; index < expectedCodes.size(); ++index) {
        const auto& entry = report.entries[index];
        EXPECT_EQ(entry.code, expectedCodes[index]);
        EXPECT_EQ(entry.label, order[index].name);
        EXPECT_EQ(entry.status, VCPDumpEntryStatus::supported);
        EXPECT_TRUE(entry.value && entry.rawCurrent && entry.rawMaximum) << entry.code;
        EXPECT_FALSE(entry.message.has_value());
    }
    EXPECT_EQ(report.entries[0].value, "16%"); // 0x10 of 100
    EXPECT_EQ(report.entries[0].rawCurrent, 16);
    EXPECT_EQ(report.entries[0].rawMaximum, 100);
    // No usable maximum: the monitor answered, but a percentage would mean nothing.
    EXPECT_EQ(report.entries.back().value, "응답함");
    // The raw numbers are kept even without a percentage: 0x22 as the current value and 0 as the
    // maximum.
    EXPECT_EQ(report.entries.back().rawCurrent, 0x22);
    EXPECT_EQ(report.entries.back().rawMaximum, 0);
}

TEST_F(DDCVCPDumpRunnerTest, ARedactedDumpRecordsOnlyWhichCodesAnswered) {
    // Contrast is 0x12, the second code, so the refusal lands in entry 1 with answered codes on
    // both sides.
    controller->answer(DDCVCPCode::contrast,
                       DDCControllerError::transport("이 모니터는 해당 설정 항목에 응답하지 않습니다."));
    const auto result = run(VCPDumpPrivacyMode::privacyRedacted).waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    const auto& report = result->report;

    EXPECT_EQ(report.privacyMode, VCPDumpPrivacyMode::privacyRedacted);
    // Redaction replaces the name and leaves out the display id.
    EXPECT_EQ(report.display, (VCPDumpDisplay{true, "privacy-redacted", std::nullopt}));
    ASSERT_EQ(report.entries.size(), order.size());
    // The refused entry is included here: neither an answer nor a refusal may leave a number in a
    // redacted report.
    for (const auto& entry : report.entries) {
        EXPECT_FALSE(entry.value || entry.rawCurrent || entry.rawMaximum) << entry.code;
    }
    // A refusal reads the same in both modes, and the dump goes on after it.
    EXPECT_EQ(report.entries[1],
              (VCPDumpEntry{"0x12", "Contrast", VCPDumpEntryStatus::unsupported, std::nullopt, std::nullopt,
                            std::nullopt, "이 모니터는 해당 설정 항목에 응답하지 않습니다."}));
    EXPECT_EQ(report.entries[2].status, VCPDumpEntryStatus::supported);
}

TEST_F(DDCVCPDumpRunnerTest, AHangingReadEndsTheDumpAfterItsLimitAndIsHandedBack) {
    // This is the third code, 0x13, so exactly two entries come before the hanging read.
    controller->hang(DDCVCPCode::backlightControl);
    const auto pending = run(VCPDumpPrivacyMode::hardwareDetails);
    ASSERT_TRUE(sleeper.waitForBlockedCount(1, ulvo::test::safety));

    // The two steps bracket the limit of a single read: still waiting at 1.4 s, over at 1.5 s.
    clock.advance(1.4);
    EXPECT_FALSE(pending.isResolved());
    clock.advance(0.1);
    const auto result = pending.waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->report.timedOut);
    EXPECT_FALSE(result->report.cancelled);
    ASSERT_EQ(result->report.entries.size(), 2U) << "the codes before it keep their entries, it has none";
    EXPECT_EQ(result->report.entries[1].code, "0x12");

    ASSERT_TRUE(result->inFlightReadTask.has_value());
    EXPECT_FALSE(result->inFlightReadTask->isResolved());
    // The handed-back task is the real read, not a copy of its state at the time-out, so it
    // resolves once the monitor answers.
    controller->finishHangingRead(DDCVCPCode::backlightControl, DDCControlValue{DDCVCPCode::backlightControl, 1, 2});
    EXPECT_TRUE(result->inFlightReadTask->isResolved());
    // Two reads that answered plus the one that hung.
    EXPECT_EQ(controller->readCodes().size(), 3U) << "nothing is read after the time-out";
}

TEST_F(DDCVCPDumpRunnerTest, TheLastReadsGetWhatIsLeftOfTheTotalBudget) {
    // Every read takes 1 s; the 20th hangs after 19 s have passed, so it gets 1 s, not 1.5 s.
    controller->setSecondsPerRead(1);
    // Index 19 is the 20th code; the 19 reads before it cost 1 s each.
    controller->hang(order[19].code);
    const auto pending = run(VCPDumpPrivacyMode::hardwareDetails);
    ASSERT_TRUE(sleeper.waitForBlockedCount(1, ulvo::test::safety));

    // The clock goes from 19 s to 19.999 s and then to 20 s. With the usual 1.5 s the read would
    // wait until 20.5 s, and the result would not arrive after the second step.
    clock.advance(0.999);
    EXPECT_EQ(sleeper.blockedCount(), 1U);
    clock.advance(0.001);
    const auto result = pending.waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->report.timedOut);
    EXPECT_EQ(result->report.entries.size(), 19U);
    EXPECT_TRUE(result->inFlightReadTask.has_value());
    controller->finishHangingRead(order[19].code, DDCControllerError::operationTimedOut());
}

TEST_F(DDCVCPDumpRunnerTest, NoReadStartsOnceTheTotalBudgetIsSpent) {
    // Twenty reads of 1 s use up the 20 s budget, so the 21st of the 28 codes finds nothing left.
    // The 20th starts with 1 s remaining, takes all of it and still keeps its entry.
    controller->setSecondsPerRead(1);
    const auto result = run(VCPDumpPrivacyMode::hardwareDetails).waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    // Running out of budget between two reads is reported as a time-out too, although no single
    // read was late.
    EXPECT_TRUE(result->report.timedOut);
    EXPECT_EQ(result->report.entries.size(), 20U);
    EXPECT_EQ(controller->readCodes().size(), 20U);
    EXPECT_FALSE(result->inFlightReadTask.has_value()) << "every read came back";
}

TEST_F(DDCVCPDumpRunnerTest, ADumpFromACancelledTaskReadsNothing) {
    CancellationToken cancellation;
    // Cancelled before the dump starts, so the runner has to check the token ahead of its first
    // read, not just between reads.
    cancellation.cancel();
    const auto result = run(VCPDumpPrivacyMode::hardwareDetails, cancellation).waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->report.cancelled);
    EXPECT_FALSE(result->report.timedOut);
    EXPECT_TRUE(result->report.entries.empty());
    EXPECT_TRUE(controller->readCodes().empty());
}

TEST_F(DDCVCPDumpRunnerTest, CancellingDuringAReadEndsAtOnceAndHandsTheReadBack) {
    // The fourth code, 0x14, hangs, so three entries are complete when the cancellation arrives.
    controller->hang(DDCVCPCode::selectColorPreset);
    CancellationToken cancellation;
    const auto pending = run(VCPDumpPrivacyMode::hardwareDetails, cancellation);
    ASSERT_TRUE(sleeper.waitForBlockedCount(1, ulvo::test::safety));

    // The clock does not move in this test, so neither the read limit nor the budget can end the
    // dump; only the token can.
    cancellation.cancel();
    const auto result = pending.waitFor(ulvo::test::safety);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->report.cancelled);
    EXPECT_FALSE(result->report.timedOut);
    EXPECT_EQ(result->report.entries.size(), 3U);
    ASSERT_TRUE(result->inFlightReadTask.has_value());
    // Cancelling ends the wait, not the read itself, which stays open until the fake finishes it
    // below.
    EXPECT_FALSE(result->inFlightReadTask->isResolved());
    EXPECT_TRUE(sleeper.waitForBlockedCount(0, ulvo::test::safety)) << "the read's timer is stopped";
    controller->finishHangingRead(DDCVCPCode::selectColorPreset, DDCControlValue{DDCVCPCode::selectColorPreset, 1, 2});
    EXPECT_TRUE(result->inFlightReadTask->isResolved());
}

TEST_F(DDCVCPDumpRunnerTest, ATimerThatWinsBeforeTheReadAnswersKeepsItsTimeOut) {
    controller->hang(DDCVCPCode::sharpness);
    // Calls the service directly with a limit of 0 s, so the timer is due at once without moving
    // the clock, while the hanging read cannot win.
    const auto pending = DDCVCPDumpService::read(3, DDCVCPCode::sharpness, *controller, 0, pool, sleeper);
    const auto outcome = pending.waitFor(ulvo::test::safety);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->timedOut);

    controller->finishHangingRead(DDCVCPCode::sharpness, DDCControlValue{DDCVCPCode::sharpness, 5, 10});
    // The result is fetched again after the late answer, because the point is that a settled
    // outcome does not change.
    const auto after = pending.result();
    EXPECT_TRUE(after->timedOut);
    EXPECT_FALSE(after->value.has_value()) << "the late read is dropped";
    ASSERT_TRUE(after->inFlightReadTask.has_value());
    // The late answer shows up only here, in the task handed back with the time-out.
    EXPECT_TRUE(after->inFlightReadTask->isResolved());
}

TEST_F(DDCVCPDumpRunnerTest, ReadOutcomesTellAValueFromAFailureAndACancelledRead) {
    // Each case sets exactly one of value, message and cancelled, so an outcome that mixes two of
    // them fails.
    struct Case {
        const char* name;
        DDCControlResult read;
        std::optional<DDCControlValue> value;
        std::optional<std::string> unsupportedMessage;
        bool cancelled;
    };
    const Case cases[] = {
        {"value", DDCControlValue{DDCVCPCode::osdLanguage, 2, 9}, DDCControlValue{DDCVCPCode::osdLanguage, 2, 9},
         std::nullopt, false},
        {"monitor error", DDCControllerError::operationTimedOut(), std::nullopt,
         DDCControllerError::operationTimedOut().description(), false},
        {"cancelled read", DDCCancellationError{}, std::nullopt, std::nullopt, true},
    };
    for (const auto& readCase : cases) {
        // Each round replaces the answer for the same code, so the cases differ only in what the
        // read returns.
        controller->answer(DDCVCPCode::osdLanguage, readCase.read);
        // The clock stands still, so the 1.5 s limit cannot pass and each outcome comes from the
        // read itself.
        const auto outcome = DDCVCPDumpService::read(3, DDCVCPCode::osdLanguage, *controller, 1.5, pool, sleeper)
                                 .waitFor(ulvo::test::safety);
        ASSERT_TRUE(outcome) << readCase.name;
        EXPECT_EQ(outcome->value, readCase.value) << readCase.name;
        EXPECT_EQ(outcome->unsupportedMessage, readCase.unsupportedMessage) << readCase.name;
        EXPECT_EQ(outcome->cancelled, readCase.cancelled) << readCase.name;
        EXPECT_FALSE(outcome->timedOut) << readCase.name;
        EXPECT_FALSE(outcome->inFlightReadTask.has_value()) << readCase.name << ": the read came back";
    }
}

} // namespace
} // namespace ulvo
