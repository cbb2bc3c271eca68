/*
 * Runs a monitor's VCP dump against a fake DDC controller and a clock moved by hand, and checks
 * the report, the status line and the moment the display is free again. start() builds the store,
 * then publishes and selects the displays; dump() begins reading on the selected one; moving the
 * queue lets reads answer or time limits expire. Results are read back from the store's published
 * state. A display passes through two phases, dumping while codes are read and then settling, and
 * it still counts as busy in the second.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Models/DDC/DDCVCPCode.h"
#include "Services/DDC/Controller/DDCControllerError.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

constexpr DisplayID dumpedMonitorID = 5;
const std::string dumpBusyText = "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요.";
const std::string dumpTimedOutText = "VCP 덤프 시간이 초과됨 — 읽은 항목은 복사할 수 있습니다.";

class DumpVCPTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // Start-up work is drained before the displays are published, so the list given here is the
    // one in place when a dump starts. The language is set to Korean because the status texts are
    // compared word for word.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(dumpedMonitorID)},
               std::optional<DisplayID> selected = dumpedMonitorID) {
        store = makeStore();
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::setLanguage(*store, Language::korean);
        DisplayStoreDDCTestAccess::publishDisplays(*store, std::move(displays));
        DisplayStoreDDCTestAccess::selectDisplay(*store, selected);
    }
    bool dump() { return store->monitorControls().startSelectedDDCVCPDump(VCPDumpPrivacyMode::hardwareDetails); }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // The lookup uses at(), which throws when the monitor has no report, so call this only where a
    // report is expected.
    const VCPDumpReport& report() const { return store->state().ddcVCPDumpReports.value().at(dumpedMonitorID); }
    bool dumping() const { return store->state().ddcVCPDumpBusyDisplayIDs.value().contains(dumpedMonitorID); }
    bool settling() const { return store->state().ddcVCPDumpSettlingDisplayIDs.value().contains(dumpedMonitorID); }
};

TEST_F(DumpVCPTest, AMonitorThatAnswersEverythingGivesACompleteReportAndAShortPause) {
    start();
    // The error text is blank, just a space and a line break, so the entry must fall back to the
    // fixed message checked below. One failed code does not end the dump: the report still has 28
    // entries and counts as succeeded.
    ddcController->answer(DDCVCPCode::blueGain, DDCControllerError::transport(" \n"));
    ASSERT_TRUE(dump());
    EXPECT_TRUE(dumping());
    queue->runUntilIdle();

    EXPECT_FALSE(dumping());
    EXPECT_EQ(report().entries.size(), 28U);
    EXPECT_FALSE(report().timedOut);
    EXPECT_FALSE(report().cancelled);
    EXPECT_EQ(report().entries[6].code, "0x1A");
    EXPECT_EQ(report().entries[6].message, "응답하지 않음");
    EXPECT_EQ(status(), "VCP 덤프 완료 — 복사하거나 파일로 저장할 수 있습니다.");
    const auto& event = std::get<DisplayFlightRecorderDDCEvent>(store->flightRecorder().entries.back().value);
    EXPECT_EQ(event.kind, DisplayFlightRecorderDDCKind::vcpDump);
    EXPECT_EQ(event.outcome, DisplayFlightRecorderDDCOutcome::succeeded);

    EXPECT_TRUE(settling());
    EXPECT_TRUE(store->monitorControls().isDDCBusy(dumpedMonitorID));
    // Running the queue until idle does not pass the half-second pause; only advancing the clock
    // does. At 0.49 s the display is still held, and at 0.49 + 0.01 = 0.50 s it is released.
    queue->advance(0.49);
    EXPECT_TRUE(settling());
    queue->advance(0.01);
    EXPECT_FALSE(settling());
    EXPECT_FALSE(store->monitorControls().isDDCBusy(dumpedMonitorID));
}

TEST_F(DumpVCPTest, AReadBeyondOneAndAHalfSecondsEndsTheDumpAndTheDisplayWaitsForIt) {
    start();
    ddcController->hang(DDCVCPCode::backlightControl);
    ASSERT_TRUE(dump());
    // Two codes answer without taking any time and the next one hangs, so the clock measures that
    // read alone: at 1.49 s it is still awaited, at 1.50 s it is given up. The read that was given
    // up adds no entry.
    queue->advance(1.49);
    EXPECT_TRUE(dumping());
    queue->advance(0.01);

    EXPECT_FALSE(dumping());
    EXPECT_EQ(report().entries.size(), 2U);
    EXPECT_TRUE(report().timedOut);
    EXPECT_EQ(status(), dumpTimedOutText);

    // The abandoned read holds the display however long it takes, then 0.5 s more.
    queue->advance(30);
    EXPECT_TRUE(settling());
    // No dump is running any more, yet a new one is refused, because the unanswered read still
    // occupies the monitor.
    EXPECT_FALSE(store->monitorControls().startSelectedDDCVCPDump(VCPDumpPrivacyMode::privacyRedacted));
    EXPECT_EQ(status(), dumpBusyText);
    ddcController->finishHangingRead(DDCVCPCode::backlightControl, DDCControlValue{DDCVCPCode::backlightControl, 1, 2});
    queue->runUntilIdle();
    EXPECT_TRUE(settling());
    queue->advance(0.5);
    EXPECT_FALSE(settling());
    EXPECT_EQ(report().entries.size(), 2U) << "the late answer is not added";
}

TEST_F(DumpVCPTest, NoReadStartsAfterTwentySeconds) {
    start();
    // At 1 s a read, the twentieth ends exactly at 20 s. A twenty-first would begin with no time
    // left, so its code is never sent to the controller.
    ddcController->setSecondsPerRead(1.0);
    ASSERT_TRUE(dump());
    queue->runUntilIdle();
    EXPECT_EQ(report().entries.size(), 20U);
    EXPECT_TRUE(report().timedOut);
    EXPECT_EQ(ddcController->readCodes().size(), 20U);
}

TEST_F(DumpVCPTest, TheLastReadGetsOnlyWhatIsLeftOfTheTwentySeconds) {
    start();
    // The 24 answered reads take 24 × 0.8 = 19.2 s, which leaves 0.8 s for the hanging one instead
    // of the usual 1.5 s. It is therefore still awaited at 19.99 s and given up at 20 s.
    ddcController->setSecondsPerRead(0.8);
    ddcController->hang(DDCVCPCode::osdLanguage);
    ASSERT_TRUE(dump());
    queue->runUntilIdle();
    ASSERT_EQ(ddcController->readCodes().size(), 25U) << "24 reads took 19.2 s";
    queue->advance(0.79);
    EXPECT_TRUE(dumping());
    queue->advance(0.01);
    EXPECT_FALSE(dumping());
    EXPECT_EQ(report().entries.size(), 24U);
    EXPECT_TRUE(report().timedOut);
}

TEST_F(DumpVCPTest, CancellingDuringAReadGivesACancelledReportEvenWhenTheReadAnswers) {
    start();
    ddcController->hang(DDCVCPCode::contrast);
    ASSERT_TRUE(dump());
    // Cancelling first only announces the request. The cancelled report is checked after the
    // hanging read has answered and the queue has run.
    store->monitorControls().cancelDDCVCPDump(dumpedMonitorID);
    EXPECT_EQ(status(), "VCP 덤프 취소 요청됨 — 진행 중인 읽기를 정리합니다.");
    ddcController->finishHangingRead(DDCVCPCode::contrast, DDCControlValue{DDCVCPCode::contrast, 50, 100});
    queue->runUntilIdle();

    EXPECT_TRUE(report().cancelled);
    EXPECT_EQ(report().entries.size(), 1U);
    EXPECT_EQ(status(), "VCP 덤프 취소됨 — 읽은 항목은 복사할 수 있습니다.");
    queue->advance(0.5);
    EXPECT_FALSE(store->monitorControls().isDDCBusy(dumpedMonitorID));

    store->monitorControls().cancelDDCVCPDump(dumpedMonitorID);
    EXPECT_EQ(status(), "VCP 덤프 취소됨 — 읽은 항목은 복사할 수 있습니다.") << "nothing runs, nothing changes";
}

TEST_F(DumpVCPTest, OnlyASelectedExternalDisplayCanBeDumped) {
    auto builtIn = ddcTestMonitor(1);
    builtIn.isBuiltin = true;
    // Three refusals follow, each with its own text: nothing selected, the built-in display
    // selected, and an id that is not among the published displays. None of them may reach the
    // controller.
    start({builtIn, ddcTestMonitor(dumpedMonitorID)}, std::nullopt);
    EXPECT_FALSE(dump());
    EXPECT_EQ(status(), "VCP 덤프는 먼저 선택한 외장 디스플레이에서만 실행할 수 있습니다.");
    DisplayStoreDDCTestAccess::selectDisplay(*store, 1);
    EXPECT_FALSE(dump());
    EXPECT_EQ(status(), "내장 디스플레이는 VCP 덤프 대상이 아닙니다.");
    DisplayStoreDDCTestAccess::selectDisplay(*store, 42);
    EXPECT_FALSE(dump());
    EXPECT_EQ(status(), "디스플레이 42를 찾지 못했습니다.");
    EXPECT_TRUE(ddcController->readCodes().empty());
}

} // namespace
} // namespace ulvo::test
