/*
 * Drives monitor control writes through the store against scripted fakes, and checks what the
 * store then publishes. A write goes in through monitorControls().setDDCControl and, if it is not
 * refused, appears as a submission on ddcWriteQueue. The test answers that submission by its index
 * and runs the task queue, and only then do the status line, the write statuses, the snapshot and
 * the reliability summary show the outcome. Tests that write successfully call startProbed first,
 * since it publishes the monitor and its readings. Time moves only when a test advances the queue,
 * so durations are exact.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Models/Language.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Services/DDC/Controller/DDCControllerError.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

constexpr DisplayID writtenMonitorID = 3;
// These refusal texts are compared whole with the status line, so they match only while the
// store's language is Korean, which startProbed sets.
const std::string writeBusyText = "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요.";
const std::string writeRecoveryText = "비상 복구를 적용 중입니다. 완료된 뒤 다시 시도하세요.";
const std::string writeConnectionChangedText = "모니터 연결이 바뀌었습니다. 기능을 다시 확인한 뒤 설정을 적용하세요.";

class DDCWriteTest : public DisplayStoreFixture {
protected:
    // Stays null until startProbed or the test itself makes a store. A test that loops over cases
    // resets it and drains the queue before the next startProbed, so that work left from one case
    // does not run into the next.
    std::shared_ptr<DisplayStore> store;

    // A store showing one monitor whose probe has answered brightness and contrast (maximum 100).
    void startProbed() {
        store = makeStore();
        // Runs what making the store queued before the test publishes its own display list.
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::setLanguage(*store, Language::korean);
        DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(writtenMonitorID)});
        store->monitorControls().probeDDC(writtenMonitorID);
        queue->runUntilIdle();
        // Answers the newest probe rather than number 0, because the fake controller outlives a
        // store: a second startProbed in one test finds the earlier probe calls still in the list.
        ddcController->answerProbe(ddcController->probeCalls().size() - 1, ddcTestProbeAnswer());
        queue->runUntilIdle();
        // The probe must have stopped counting as busy here, or a later isDDCBusy check could not
        // be put down to the write. A failed ASSERT leaves this helper alone, and the calling test
        // goes on.
        ASSERT_FALSE(store->monitorControls().isDDCBusy(writtenMonitorID));
    }
    bool write(DDCVCPCode code, std::uint16_t rawValue,
               DDCWriteRequestKind kind = DDCWriteRequestKind::discreteAction) {
        // The integer argument selects the overload that takes a raw value, so 70 is sent as 70.
        // Passing a double, as the slider tests do, selects the one that takes a fraction of the
        // probed maximum.
        return store->monitorControls().setDDCControl(code, rawValue, writtenMonitorID, kind);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // Statuses are kept per monitor and control together, so a second write to one control
    // replaces the first one's entry while another control keeps its own. An empty result means
    // there is no entry, which is how tests see that a pending status was removed.
    std::optional<DDCWriteStatus> writeStatus(DDCVCPCode code) const {
        const auto& statuses = store->state().ddcWriteStatuses.value();
        const auto found = statuses.find(DDCWriteKey{writtenMonitorID, code});
        return found == statuses.end() ? std::nullopt : std::optional(found->second);
    }
    // Returns a copy, so each call shows the counts of that moment. at() throws if nothing has
    // been recorded for the monitor yet.
    DDCReliabilitySummary summary() const {
        return store->state().ddcReliabilitySummaries.value().at(writtenMonitorID);
    }
    std::uint16_t brightnessInSnapshot() const {
        // Both lookups throw when the entry is missing, so a test in which the reading may have
        // been dropped has to check contains() on the values first.
        return store->state().ddcSnapshots.value().at(writtenMonitorID).values.at(DDCVCPCode::brightness).current;
    }
};

// Follows one slider write from request to result. Position 0.0 would be raw 0 but goes out as 5,
// and the monitor then reports 6. The snapshot and the status show that reported 6, which is 6% of
// the maximum 100, and not the 5 that was sent.
TEST_F(DDCWriteTest, ASliderWriteIsRaisedToTheFloorAndPublishedWhenItComesBack) {
    startProbed();
    ASSERT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, 0.0, writtenMonitorID));
    ASSERT_EQ(ddcWriteQueue->submissions().size(), 1U);
    const auto request = ddcWriteQueue->submissions()[0].request;
    EXPECT_EQ(request.rawValue, 5);
    EXPECT_EQ(request.kind, DDCWriteRequestKind::sliderFinalValue);
    // The plain fake controller gives no connection token, so the request is not pinned to a
    // connection. ConnectionAwareDDCWriteTest covers the pinned case.
    EXPECT_EQ(request.connectionToken, std::nullopt);
    EXPECT_EQ(status(), label(DDCVCPCode::brightness) + " 적용 대기…");
    EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::pending);
    EXPECT_TRUE(store->monitorControls().isDDCBusy(writtenMonitorID));
    // A pending write makes the display busy without counting as probe activity; the two questions
    // have separate answers.
    EXPECT_FALSE(store->monitorControls().isDDCProbeActivityBusy(writtenMonitorID));
    // Redaction is already required while the write is pending, before the status line holds a
    // percentage.
    EXPECT_TRUE(store->diagnosticReports().diagnosticStatusMessageRequiresDDCValueRedaction());
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::pending);

    // A quarter of a second between submission and answer becomes the 250 ms checked below, and so
    // falls into the 100 to 499 ms bucket of the flight recorder.
    queue->advance(0.25);
    ddcWriteQueue->answerApplied(0, 6, 100);
    queue->runUntilIdle();

    EXPECT_EQ(status(), label(DDCVCPCode::brightness) + " 적용됨: 6%");
    EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::succeeded);
    EXPECT_EQ(brightnessInSnapshot(), 6);
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::succeeded);
    EXPECT_EQ(summary().lastWriteDurationMilliseconds, 250);
    EXPECT_EQ(summary().attemptedWriteCount, 1);
    EXPECT_FALSE(store->monitorControls().isDDCBusy(writtenMonitorID));
    // std::get throws if the newest entry is of another kind, so this also checks that the write
    // was the last thing recorded.
    const auto& last = std::get<DisplayFlightRecorderDDCEvent>(store->flightRecorder().entries.back().value);
    EXPECT_EQ(last.kind, DisplayFlightRecorderDDCKind::writeSliderFinalValue);
    EXPECT_EQ(last.outcome, DisplayFlightRecorderDDCOutcome::succeeded);
    EXPECT_EQ(last.durationBucket, DDCReliabilityDurationBucket::oneHundredTo499ms);
}

// The monitor is published but never probed, so there is no maximum to scale the fraction 0.5 by.
// The request is refused with a text asking for the probe, and nothing reaches the write queue.
TEST_F(DDCWriteTest, ASliderNeedsAProbedMaximum) {
    store = makeStore();
    queue->runUntilIdle();
    DisplayStoreDDCTestAccess::setLanguage(*store, Language::korean);
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(writtenMonitorID)});
    EXPECT_FALSE(store->monitorControls().setDDCControl(DDCVCPCode::contrast, 0.5, writtenMonitorID));
    EXPECT_EQ(status(), "먼저 모니터 기능 확인을 실행하세요");
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
}

TEST_F(DDCWriteTest, OnlyTheNewestRequestForAControlPublishesItsResult) {
    startProbed();
    ASSERT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::contrast, 0.3, writtenMonitorID));
    ASSERT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::contrast, 0.6, writtenMonitorID));
    // Both requests are for contrast on one monitor and so share one status entry. The request ID
    // is what tells whether that entry belongs to the second request.
    const auto newest = ddcWriteQueue->submissions()[1].request;

    // The older request is answered last in line but first in time: its failure raises the failure
    // count, yet the entry, the status line and the last write status stay with the newer, still
    // pending request.
    ddcWriteQueue->answerFailed(0, "늦은 실패", DDCWriteFailureCategory::transportFailure);
    queue->runUntilIdle();
    EXPECT_EQ(writeStatus(DDCVCPCode::contrast)->requestID, newest.id);
    EXPECT_EQ(writeStatus(DDCVCPCode::contrast)->phase, DDCWriteStatusPhase::pending);
    EXPECT_EQ(status(), label(DDCVCPCode::contrast) + " 적용 대기…");
    EXPECT_EQ(summary().failedWriteCount, 1) << "an overtaken failure still counts";
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::pending);

    ddcWriteQueue->answerApplied(1, 60, 100);
    queue->runUntilIdle();
    EXPECT_EQ(writeStatus(DDCVCPCode::contrast)->phase, DDCWriteStatusPhase::succeeded);
    EXPECT_EQ(status(), label(DDCVCPCode::contrast) + " 적용됨: 60%");
    // Both requests count as attempts, including the one whose result was not shown.
    EXPECT_EQ(summary().attemptedWriteCount, 2);
}

TEST_F(DDCWriteTest, AResultForAMonitorThatChangedRemovesOnlyItsOwnPendingStatus) {
    startProbed();
    ASSERT_TRUE(write(DDCVCPCode::brightness, 70));
    auto resized = ddcTestMonitor(writtenMonitorID);
    // The monitor keeps its ID but gets a new frame, which is enough for the waiting write to no
    // longer match the monitor it was made for.
    resized.bounds = {0, 0, 1920, 1080};
    DisplayStoreDDCTestAccess::publishDisplays(*store, {resized});
    // Puts an unrelated text on the status line, to show that the dropped result does not
    // overwrite it.
    store->assignStatusMessage("다른 작업");

    ddcWriteQueue->answerApplied(0, 70, 100);
    queue->runUntilIdle();
    EXPECT_FALSE(writeStatus(DDCVCPCode::brightness));
    EXPECT_EQ(status(), "다른 작업");
    EXPECT_EQ(brightnessInSnapshot(), 40) << "the probe's reading stays";
    // The reliability summary is left as it was when the write was submitted: the answer is not
    // recorded as a success.
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::pending);
}

TEST_F(DDCWriteTest, ReliabilityCountsStopAtNinetyNine) {
    startProbed();
    // 120 failed writes run well past the limit of 99, so both counters have to stop there instead
    // of merely reaching it. Each pass submits exactly one write and answers it before the next,
    // so the loop index is also the submission's number.
    for (std::size_t index = 0; index < 120; ++index) {
        ASSERT_TRUE(write(DDCVCPCode::audioVolume, 10));
        ddcWriteQueue->answerFailed(index, "응답 없음", DDCWriteFailureCategory::transportFailure);
        queue->runUntilIdle();
    }
    EXPECT_EQ(summary().attemptedWriteCount, 99);
    EXPECT_EQ(summary().failedWriteCount, 99);
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::transportFailure);
    EXPECT_EQ(status(), "응답 없음");
    EXPECT_EQ(writeStatus(DDCVCPCode::audioVolume)->phase, DDCWriteStatusPhase::failed);
}

TEST_F(DDCWriteTest, ATimedOutWriteHoldsTheDisplayUntilTheQueueUnblocksIt) {
    startProbed();
    // Makes the fake keep each unblock wait open until the test resolves it, which allows the
    // state between the time-out and the release to be checked.
    ddcWriteQueue->holdUnblockWaits = true;
    ASSERT_TRUE(write(DDCVCPCode::contrast, 50));
    ddcWriteQueue->answerFailed(0, "시간 초과", DDCWriteFailureCategory::timeout);
    queue->runUntilIdle();
    // The time-out is already reported as a result, yet the display is still held: the failure
    // alone does not release it.
    EXPECT_TRUE(store->monitorControls().hasDDCWritePhysicalLease(writtenMonitorID));
    EXPECT_EQ(summary().lastWriteStatus, DDCWriteReliabilityStatus::timedOut);

    // The timed-out write was for contrast and this one is for brightness. It is refused all the
    // same, because the hold covers the whole display; a new probe is refused for the same reason.
    EXPECT_FALSE(write(DDCVCPCode::brightness, 50));
    EXPECT_EQ(status(), writeBusyText);
    EXPECT_FALSE(store->monitorControls().startDDCProbe(ddcTestMonitor(writtenMonitorID), DDCProbePurpose::full));
    ASSERT_EQ(ddcWriteQueue->unblockWaits().size(), 1U);

    // Resolving the wait ends the hold, but only once the queue has run. The brightness write
    // refused above is then accepted.
    ddcWriteQueue->unblockWaits()[0].second.resolve(DDCDisplayUnblockResult::unblocked);
    queue->runUntilIdle();
    EXPECT_FALSE(store->monitorControls().hasDDCWritePhysicalLease(writtenMonitorID));
    EXPECT_TRUE(write(DDCVCPCode::brightness, 50));
}

// A write's status keeps the Korean source text, whatever the language, so that the panel shows it
// in the language shown when it is drawn; the status line is in the language of the moment. An
// emergency recovery write's status says why it failed; the status line adds which monitor.
TEST_F(DDCWriteTest, AWriteStatusKeepsItsSourceTextForTheLanguageShownLater) {
    const std::string failed = "모니터로 확인 요청을 보내지 못했습니다. 케이블·허브 연결을 확인하세요.";
    const struct {
        const char* name;
        DDCWriteRequestKind kind;
    } cases[] = {{"a slider", DDCWriteRequestKind::sliderFinalValue},
                 {"emergency recovery", DDCWriteRequestKind::emergencyRecovery}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startProbed();
        DisplayStoreDDCTestAccess::setLanguage(*store, Language::english);
        ASSERT_TRUE(write(DDCVCPCode::brightness, 40, c.kind));
        // The store is in English here, yet the entry holds the Korean source. The status line
        // checked next is the English form of that same text.
        EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->message, label(DDCVCPCode::brightness) + " 적용 대기…");
        EXPECT_EQ(status(), localizedString(Language::english, label(DDCVCPCode::brightness) + " 적용 대기…"));
        // Submissions from the earlier case are still in the fake's list, so the newest one is
        // answered by its position from the end.
        ddcWriteQueue->answerFailed(ddcWriteQueue->submissions().size() - 1, failed,
                                    DDCWriteFailureCategory::transportFailure);
        queue->runUntilIdle();
        EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::failed);
        EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->message, failed);
        // Looks for the sentence inside the status line instead of comparing the whole line,
        // because the recovery case also names the monitor there.
        EXPECT_NE(status().find("Could not send the request to the monitor."), std::string::npos) << status();
        store.reset();
        queue->runUntilIdle();
    }
    // The text of a write that software dimming replaced has its English in the tables.
    EXPECT_EQ(localizedString(Language::english, DDCStoreStatusText::softwareDimmingReplacedWrite(Language::korean)),
              DDCStoreStatusText::softwareDimmingReplacedWrite(Language::english));
}

// A write whose helper was killed (or that passed the queue's limit) may have reached the monitor
// or not: once nothing of it can be on the wire, the control is read again, the panel shows what
// the monitor holds (or no value, when the read fails too) and the status says the write did not
// complete.
TEST_F(DDCWriteTest, AWriteThatTimedOutIsReadBackAndSaysItDidNotComplete) {
    const std::string timedOut = "모니터 응답 시간이 초과되었습니다.";
    const struct {
        const char* name;
        DDCControlResult readBack;
        // The brightness expected in the snapshot after the read, or nothing when the reading must
        // be gone.
        std::optional<std::uint16_t> shown;
        std::string korean;
        std::string english;
    } cases[] = {
        {"the monitor answers the read", DDCControlValue{DDCVCPCode::brightness, 59, 100}, 59,
         "쓰기가 완료되지 않았습니다(모니터 밝기). 모니터에서 다시 읽은 값: 59%",
         "The write did not complete (monitor brightness). Value read back from the monitor: 59%"},
        {"the read fails too", DDCControllerError::operationTimedOut(), std::nullopt,
         "쓰기가 완료되지 않았습니다(모니터 밝기). 모니터의 현재 값을 읽지 못했습니다. 모니터 기능 확인을 다시 "
         "실행하세요.",
         "The write did not complete (monitor brightness). The monitor's current value could not be read. Check the "
         "monitor's controls again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startProbed();
        ddcWriteQueue->holdUnblockWaits = true;
        // Scripted before the write, because the store starts the read by itself as soon as the
        // unblock wait is resolved and the queue runs.
        ddcController->answer(DDCVCPCode::brightness, c.readBack);
        // The controller's list of reads grows across the cases, so the checks below count from
        // this point and not from zero.
        const auto readsBefore = ddcController->readCodes().size();
        // The three candidate values differ: the probe read 40, this write asks for half of 100,
        // and the scripted read answers 59. A snapshot of 59 can therefore come only from the
        // read.
        ASSERT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, 0.5, writtenMonitorID));
        const auto submitted = ddcWriteQueue->submissions().size() - 1;
        queue->advance(3);
        ddcWriteQueue->answerFailed(submitted, timedOut, DDCWriteFailureCategory::timeout);
        queue->runUntilIdle();
        // Until nothing of the write can be on the wire, the monitor is left alone.
        EXPECT_EQ(status(), timedOut);
        EXPECT_EQ(ddcController->readCodes().size(), readsBefore);

        ddcWriteQueue->unblockWaits().back().second.resolve(DDCDisplayUnblockResult::unblocked);
        queue->runUntilIdle();
        // Exactly one read follows, and it is for the written control; the other controls are not
        // read again.
        ASSERT_EQ(ddcController->readCodes().size(), readsBefore + 1);
        EXPECT_EQ(ddcController->readCodes().back(), DDCVCPCode::brightness);
        // A reference into the store's state, valid only until the store is reset at the end of
        // the pass.
        const auto& values = store->state().ddcSnapshots.value().at(writtenMonitorID).values;
        if (c.shown) {
            EXPECT_EQ(brightnessInSnapshot(), *c.shown);
        } else {
            EXPECT_FALSE(values.contains(DDCVCPCode::brightness)) << "the value before the write is not the monitor's";
        }
        // Only the written control's value is in doubt, so the contrast reading from the probe has
        // to survive.
        EXPECT_TRUE(values.contains(DDCVCPCode::contrast));
        EXPECT_EQ(status(), c.korean);
        EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::failed);
        EXPECT_EQ(writeStatus(DDCVCPCode::brightness)->message, c.korean);
        EXPECT_EQ(EnglishRuntimeLocalization::translate(c.korean), c.english);
        EXPECT_TRUE(store->diagnosticReports().diagnosticStatusMessageRequiresDDCValueRedaction());
        EXPECT_FALSE(store->monitorControls().isDDCBusy(writtenMonitorID));
        store.reset();
        queue->runUntilIdle();
    }
}

// A write asked for while the read runs tells what the monitor holds itself: the read's answer is
// not shown over it. A write that did not time out is not read again.
TEST_F(DDCWriteTest, TheReadAfterATimedOutWriteYieldsToANewerWrite) {
    startProbed();
    ddcWriteQueue->holdUnblockWaits = true;
    // Leaves the read unanswered, so that the newer write can be made and finished while the read
    // is still running.
    ddcController->hang(DDCVCPCode::brightness);
    ASSERT_TRUE(write(DDCVCPCode::brightness, 50, DDCWriteRequestKind::sliderFinalValue));
    ddcWriteQueue->answerFailed(0, "모니터 응답 시간이 초과되었습니다.", DDCWriteFailureCategory::timeout);
    queue->runUntilIdle();
    ddcWriteQueue->unblockWaits()[0].second.resolve(DDCDisplayUnblockResult::unblocked);
    queue->runUntilIdle();
    // The read has started but not ended, which is the state the next write must be accepted in.
    ASSERT_EQ(ddcController->readCodes(), std::vector<DDCVCPCode>{DDCVCPCode::brightness});

    ASSERT_TRUE(write(DDCVCPCode::brightness, 70, DDCWriteRequestKind::sliderFinalValue));
    ddcWriteQueue->answerApplied(1, 70, 100);
    queue->runUntilIdle();
    // The late answer of 59 arrives after the newer write has published 70. Both the snapshot and
    // the status have to stay at 70.
    ddcController->finishHangingRead(DDCVCPCode::brightness, DDCControlValue{DDCVCPCode::brightness, 59, 100});
    queue->runUntilIdle();
    EXPECT_EQ(brightnessInSnapshot(), 70);
    EXPECT_EQ(status(), label(DDCVCPCode::brightness) + " 적용됨: 70%");

    // A failure that is not a time-out never reached the monitor's value uncertainly: no read.
    ASSERT_TRUE(write(DDCVCPCode::contrast, 20));
    ddcWriteQueue->answerFailed(2, "응답 없음", DDCWriteFailureCategory::transportFailure);
    queue->runUntilIdle();
    // The count is still the one read made after the time-out, so the failed contrast write
    // started none.
    EXPECT_EQ(ddcController->readCodes().size(), 1U);
    EXPECT_EQ(status(), "응답 없음");
}

TEST_F(DDCWriteTest, AnEmergencyRecoveryWriteHoldsOffOtherWritesUntilItsOwnResult) {
    startProbed();
    // Recovery may go down to raw 0, where a slider write of the same control is raised to 5.
    ASSERT_TRUE(write(DDCVCPCode::brightness, 0, DDCWriteRequestKind::emergencyRecovery));
    EXPECT_EQ(ddcWriteQueue->submissions()[0].request.rawValue, 0) << "recovery is never raised";
    EXPECT_FALSE(write(DDCVCPCode::contrast, 50, DDCWriteRequestKind::sliderFinalValue));
    EXPECT_EQ(status(), writeRecoveryText);

    // A later recovery write replaces the barrier; the earlier result leaves it in place.
    ASSERT_TRUE(write(DDCVCPCode::brightness, 50, DDCWriteRequestKind::emergencyRecovery));
    // Answers the first recovery write while the second is still waiting. Contrast stays refused,
    // so the block belongs to the newest recovery write and not to whichever one finishes first.
    ddcWriteQueue->answerApplied(0, 0, 100);
    queue->runUntilIdle();
    EXPECT_FALSE(write(DDCVCPCode::contrast, 50, DDCWriteRequestKind::brightnessHotKey));
    EXPECT_EQ(status(), writeRecoveryText);

    // Number 1 is the second recovery write: the refused contrast writes never became submissions
    // and so took no number.
    ddcWriteQueue->answerApplied(1, 50, 100);
    queue->runUntilIdle();
    EXPECT_TRUE(write(DDCVCPCode::contrast, 50, DDCWriteRequestKind::brightnessHotKey));
}

TEST_F(DDCWriteTest, AWriteIsRefusedWhileAVCPDumpRunsOrSettles) {
    startProbed();
    // The dump's brightness read stays open, which keeps the dump running while the first write is
    // tried.
    ddcController->hang(DDCVCPCode::brightness);
    DisplayStoreDDCTestAccess::selectDisplay(*store, writtenMonitorID);
    ASSERT_TRUE(store->monitorControls().startSelectedDDCVCPDump(VCPDumpPrivacyMode::privacyRedacted));
    EXPECT_FALSE(write(DDCVCPCode::contrast, 50));
    EXPECT_EQ(status(), writeBusyText);

    ddcController->finishHangingRead(DDCVCPCode::brightness, DDCControlValue{DDCVCPCode::brightness, 40, 100});
    queue->runUntilIdle();
    // With its last open read answered, the dump moves the display into a settling state that
    // still refuses writes. Advancing the clock by 0.5 seconds ends it.
    ASSERT_TRUE(store->state().ddcVCPDumpSettlingDisplayIDs.value().contains(writtenMonitorID));
    EXPECT_FALSE(write(DDCVCPCode::contrast, 50));
    queue->advance(0.5);
    EXPECT_TRUE(write(DDCVCPCode::contrast, 50));
}

TEST_F(DDCWriteTest, AModeSwitchReportsItsOutcome) {
    // The platform lists the monitor, so the refresh after a switch finds it.
    displayManager->displays = {ddcTestMonitor(writtenMonitorID)};
    startProbed();
    DisplayModeSnapshot mode;
    mode.width = 1920;
    mode.height = 1080;
    mode.pixelWidth = 1920;
    mode.pixelHeight = 1080;
    mode.refreshRate = 60;
    // The fake manager refuses this switch because its setModeError is still set. Once that is
    // reset below, the same call succeeds.
    store->setMode(mode, writtenMonitorID);
    EXPECT_EQ(status(), DisplayControlError::modeNotFound().description());
    const auto& failed = std::get<DisplayFlightRecorderDisplayModeEvent>(store->flightRecorder().entries.back().value);
    EXPECT_EQ(failed.outcome, DisplayFlightRecorderOutcome::failed);

    displayManager->setModeError.reset();
    // Declared before the subscription, whose callback holds a reference to it, so the list is
    // destroyed after the subscription.
    std::vector<std::string> statuses;
    const auto subscription =
        store->state().statusMessage.subscribe([&statuses](const std::string& text) { statuses.push_back(text); });
    // Drops anything delivered while subscribing, so the list holds only the texts of the switch
    // that follows.
    statuses.clear();
    store->setMode(mode, writtenMonitorID);
    // The switch is reported, then the refresh it starts says that it reads the displays again.
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"디스플레이 모드 변경됨: " + mode.label(), "화면 정보 새로 읽는 중…"}));
    EXPECT_EQ(status(), "화면 정보 새로 읽는 중…");
    // The fake records refused switches too, so the successful one is the second entry.
    ASSERT_EQ(displayManager->modeSwitches.size(), 2U);
    EXPECT_EQ(displayManager->modeSwitches[1].second, writtenMonitorID);
}

// Runs the same helpers with a controller that hands out connection tokens, so that writes can be
// tied to the connection the probe used.
class ConnectionAwareDDCWriteTest : public DDCWriteTest {
protected:
    std::shared_ptr<FakeConnectionAwareDDCController> awareController =
        std::make_shared<FakeConnectionAwareDDCController>(clock);

    void SetUp() override {
        // Has to happen before startProbed makes the store. Both pointers then name one object:
        // the helpers answer probes through ddcController while the tests call reconnect() on
        // awareController.
        ddcController = awareController;
        awareController->setConnectionToken(writtenMonitorID, DDCConnectionToken{21, awareController->epoch()});
    }
};

TEST_F(ConnectionAwareDDCWriteTest, WritesArePinnedToTheProbedConnectionAndRefusedAfterAReconnection) {
    startProbed();
    ASSERT_TRUE(write(DDCVCPCode::contrast, 40));
    // The token carries the epoch at the time of the probe. SetUp stored 21 with the epoch then
    // current, which is 1.
    EXPECT_EQ(ddcWriteQueue->submissions()[0].request.connectionToken, (DDCConnectionToken{21, 1}));

    awareController->reconnect();
    EXPECT_FALSE(write(DDCVCPCode::brightness, 40));
    EXPECT_EQ(status(), writeConnectionChangedText);

    // The write made before the reconnection comes back: refused, its pending status removed.
    ddcWriteQueue->answerApplied(0, 40, 100);
    queue->runUntilIdle();
    EXPECT_FALSE(writeStatus(DDCVCPCode::contrast));
    EXPECT_EQ(status(), writeConnectionChangedText);
    // Still one submission: the write refused after the reconnection never reached the queue.
    EXPECT_EQ(ddcWriteQueue->submissions().size(), 1U);
}

TEST_F(ConnectionAwareDDCWriteTest, TheConnectionRefusalIsAFixedPairInEnglish) {
    startProbed();
    awareController->reconnect();
    // Has to come after startProbed, which sets the language to Korean.
    DisplayStoreDDCTestAccess::setLanguage(*store, Language::english);
    EXPECT_FALSE(write(DDCVCPCode::brightness, 40));
    EXPECT_EQ(status(), "The monitor connection changed. Check its controls again before applying a setting.");
}

} // namespace
} // namespace ulvo::test
