/*
 * Runs the store's DDC check of a monitor from request to answer, time-out or refusal, and
 * compares the published state, the saved cache and the calls that reach the controller. A test
 * makes the store, publishes a monitor and asks for a probe; the queue carries the request to a
 * fake controller, and the test then answers that call by its index or moves the queue's time past
 * a limit. The fake controller must be in place before the store is made. The last fixture uses
 * the production controller and real threads instead, to see that destroying the store waits for a
 * read in progress.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "Models/HardwareAccessMessage.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Support/Fakes/FakeDDCTransport.h"

namespace ulvo::test {
namespace {

constexpr DisplayID probedMonitorID = 7;
// A probe, a control write and a VCP dump are all refused with this same text, so the tests
// compare it whole.
const std::string probeBusyText = "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요.";
const std::string probeStartedText = "모니터 기능 확인 중… 모니터/케이블에 따라 몇 초 걸릴 수 있습니다";

class ProbeDDCTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // The store is made here and not in SetUp, so a test can first prepare the controller the
    // store will receive. Work queued by construction is run before the monitor is published, and
    // the language is fixed because the expected texts are Korean.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(probedMonitorID)}) {
        store = makeStore();
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::setLanguage(*store, Language::korean);
        DisplayStoreDDCTestAccess::publishDisplays(*store, std::move(displays));
    }
    // Starts the Display page's probe and lets it reach the controller.
    void probe() {
        store->monitorControls().probeDDC(probedMonitorID);
        queue->runUntilIdle();
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // An empty result means the store holds no summary for the monitor, which differs from a
    // summary whose status is failed or timed out.
    std::optional<DDCReliabilitySummary> summary() const {
        const auto& summaries = store->state().ddcReliabilitySummaries.value();
        const auto found = summaries.find(probedMonitorID);
        return found == summaries.end() ? std::nullopt : std::optional(found->second);
    }
    // Settling and the lease are separate: settling ends when the probe ends or 8 s after the
    // time-out, whichever comes first, while the lease lasts until the probe itself ends.
    bool settling() const { return store->state().ddcProbeSettlingDisplayIDs.value().contains(probedMonitorID); }
    bool leased() const { return store->monitorControls().hasDDCProbePhysicalLease(probedMonitorID); }
};

TEST_F(ProbeDDCTest, AnAnswerJustBeforeTheTimeOutIsRecordedAndLeavesNothingBehind) {
    start();
    probe();
    ASSERT_EQ(ddcController->probeCalls().size(), 1U);
    EXPECT_EQ(status(), probeStartedText);
    EXPECT_TRUE(store->monitorControls().isDDCBusy(probedMonitorID));

    // This is 0.1 s short of the 8 s limit, and the same 7.9 s must come back as a duration of
    // 7900 ms.
    queue->advance(7.9);
    ddcController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();

    EXPECT_TRUE(store->state().ddcSnapshots.value().at(probedMonitorID).values.contains(DDCVCPCode::brightness));
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the text, which follows the answer, open.
    EXPECT_EQ(status().rfind("모니터 설정 가능: ", 0), 0U) << status();
    EXPECT_FALSE(store->monitorControls().isDDCBusy(probedMonitorID));
    EXPECT_FALSE(settling());
    EXPECT_FALSE(leased());
    EXPECT_FALSE(ddcController->probeCalls()[0].cancellation.isCancelled());
    ASSERT_TRUE(summary());
    EXPECT_EQ(summary()->probeStatus, DDCReliabilityProbeStatus::succeeded);
    EXPECT_EQ(summary()->probeDurationMilliseconds, 7900);
    EXPECT_EQ(capabilityCacheStore->saveCount, 1);
    EXPECT_TRUE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(ddcTestMonitor(probedMonitorID)));

    // Nothing of the race is left to fire later.
    queue->advance(30);
    // The 30 s step runs far past the 8 s limit; a time-out still pending would have replaced this
    // text with its own message.
    EXPECT_EQ(status().rfind("모니터 설정 가능: ", 0), 0U);
}

TEST_F(ProbeDDCTest, AtTheTimeOutTheProbeIsAbandonedAndTheDisplaySettlesUntilItEnds) {
    start();
    probe();
    queue->advance(8);

    EXPECT_EQ(status(), ddcProbeTimedOutMessage);
    EXPECT_TRUE(ddcController->probeCalls()[0].cancellation.isCancelled());
    EXPECT_TRUE(settling());
    EXPECT_TRUE(leased());
    // The published busy mark goes at the time-out although the probe has not returned; from here
    // settling and the lease stand for the unfinished work.
    EXPECT_FALSE(store->state().ddcProbeBusyDisplayIDs.value().contains(probedMonitorID));
    // A snapshot exists even though nothing was read, because it carries the error. The late
    // answer below must neither clear that error nor add values.
    EXPECT_EQ(store->state().ddcSnapshots.value().at(probedMonitorID).lastError, ddcProbeTimedOutMessage);
    ASSERT_TRUE(summary());
    EXPECT_EQ(summary()->probeStatus, DDCReliabilityProbeStatus::timedOut);
    ASSERT_FALSE(store->flightRecorder().entries.empty());

    // The abandoned probe comes back 2 s later: its answer is not used, and the display is free.
    queue->advance(2);
    ddcController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();
    EXPECT_FALSE(settling());
    EXPECT_FALSE(leased());
    EXPECT_FALSE(store->monitorControls().isDDCBusy(probedMonitorID));
    EXPECT_EQ(store->state().ddcSnapshots.value().at(probedMonitorID).lastError, ddcProbeTimedOutMessage);
    EXPECT_TRUE(store->state().ddcSnapshots.value().at(probedMonitorID).values.empty());
}

TEST_F(ProbeDDCTest, SettlingEndsAfterEightSecondsButTheLeaseLastsUntilTheProbeEnds) {
    start();
    probe();
    queue->advance(8);
    ASSERT_TRUE(settling());

    // Settling began at 8 s, so 7.9 s more is still inside its 8 s span and the next 0.1 s ends it
    // at 16 s.
    queue->advance(7.9);
    EXPECT_TRUE(settling());
    queue->advance(0.1);
    EXPECT_FALSE(settling());
    EXPECT_TRUE(leased());

    // Ten seconds after the time-out: every kind of DDC traffic is still refused.
    queue->advance(2);
    EXPECT_TRUE(store->monitorControls().isDDCBusy(probedMonitorID));
    EXPECT_FALSE(store->monitorControls().startDDCProbe(ddcTestMonitor(probedMonitorID), DDCProbePurpose::full));
    EXPECT_EQ(status(), probeBusyText);
    // The status is overwritten before each further attempt, so the busy text found afterwards
    // must come from that refusal and not from the one before.
    store->assignStatusMessage("-");
    EXPECT_FALSE(store->monitorControls().setDDCControl(DDCVCPCode::contrast, std::uint16_t{50}, probedMonitorID,
                                                        DDCWriteRequestKind::discreteAction));
    EXPECT_EQ(status(), probeBusyText);
    store->assignStatusMessage("-");
    // The dump takes no monitor number and works on the selected display, so the probed one has to
    // be selected first.
    DisplayStoreDDCTestAccess::selectDisplay(*store, probedMonitorID);
    EXPECT_FALSE(store->monitorControls().startSelectedDDCVCPDump(VCPDumpPrivacyMode::privacyRedacted));
    EXPECT_EQ(status(), probeBusyText);
    // Refusal means nothing was passed on: no write was queued, and the controller still knows
    // just the first probe.
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
    EXPECT_EQ(ddcController->probeCalls().size(), 1U);

    // Twenty seconds after the time-out the probe finally comes back.
    queue->advance(10);
    ddcController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();
    EXPECT_FALSE(leased());
    EXPECT_FALSE(store->monitorControls().isDDCBusy(probedMonitorID));
}

TEST_F(ProbeDDCTest, AnAnswerForAMonitorThatChangedMeanwhileIsDropped) {
    start();
    probe();
    // The summary is already there while the probe runs, so its absence after the answer shows
    // that it was removed and not merely never made.
    ASSERT_TRUE(summary());
    auto resized = ddcTestMonitor(probedMonitorID);
    // The monitor keeps its number and changes only its bounds, which is enough for the answer to
    // count as belonging to another state of the display.
    resized.bounds = {0, 0, 1920, 1080};
    DisplayStoreDDCTestAccess::publishDisplays(*store, {resized});

    ddcController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();

    EXPECT_FALSE(store->state().ddcSnapshots.value().contains(probedMonitorID));
    EXPECT_FALSE(summary()) << "the attempt's pending summary goes";
    // A dropped answer writes no status, so the starting text stays. The display is released all
    // the same, as the last check shows.
    EXPECT_EQ(status(), probeStartedText);
    EXPECT_EQ(capabilityCacheStore->saveCount, 0);
    EXPECT_FALSE(store->monitorControls().isDDCBusy(probedMonitorID));
}

TEST_F(ProbeDDCTest, ABusyDisplayOrAnUnknownNumberIsRefusedWithoutProbing) {
    start();
    probe();
    // The running probe is a full one and this request is for brightness, so the refusal depends
    // on the display and not on the purpose.
    EXPECT_FALSE(
        store->monitorControls().startDDCProbe(ddcTestMonitor(probedMonitorID), DDCProbePurpose::mediaKeyBrightness));
    EXPECT_EQ(status(), probeBusyText);
    store->monitorControls().probeDDC(99);
    EXPECT_EQ(status(), "디스플레이 99를 찾지 못했습니다.");
    queue->runUntilIdle();
    EXPECT_EQ(ddcController->probeCalls().size(), 1U);
}

TEST_F(ProbeDDCTest, ABrightnessProbeChangesOnlyBrightnessAndNeverTheSavedCache) {
    start();
    probe();
    ddcController->answerProbe(0, ddcTestProbeAnswer(40));
    queue->runUntilIdle();
    const auto cacheAfterFullProbe = store->state().ddcCapabilityCache.value();
    const auto entryAfterFullProbe = store->monitorControls().ddcCapabilityEntry(probedMonitorID);
    ASSERT_TRUE(entryAfterFullProbe);

    // An hour passes so that a check time renewed by the brightness probe would differ from the
    // first one when the entries are compared below.
    queue->advance(3600);
    ASSERT_TRUE(
        store->monitorControls().startDDCProbe(ddcTestMonitor(probedMonitorID), DDCProbePurpose::mediaKeyBrightness));
    queue->runUntilIdle();
    ASSERT_EQ(ddcController->probeCalls().size(), 2U);
    EXPECT_TRUE(ddcController->probeCalls()[1].brightnessOnly);
    ddcController->answerProbe(1, ddcTestProbeAnswer(90, false));
    queue->runUntilIdle();

    EXPECT_EQ(status(), "모니터 밝기 제어 확인됨");
    // The published cache must equal the copy taken after the full probe, and the save count stays
    // at that probe's single save.
    EXPECT_EQ(store->state().ddcCapabilityCache.value(), cacheAfterFullProbe);
    EXPECT_EQ(capabilityCacheStore->saveCount, 1);
    const auto& snapshot = store->state().ddcSnapshots.value().at(probedMonitorID);
    EXPECT_EQ(snapshot.values.at(DDCVCPCode::brightness).current, 90);
    EXPECT_TRUE(snapshot.values.contains(DDCVCPCode::contrast)) << "the other answers stay";
    const auto entry = store->monitorControls().ddcCapabilityEntry(probedMonitorID);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->lastCheckedAt, entryAfterFullProbe->lastCheckedAt);
    // The keys are VCP codes in decimal: brightness is 0x10, so "16", and contrast is 0x12, so
    // "18". Brightness goes from 40 to 90 in this entry, while contrast and the check time keep
    // what the full probe left.
    EXPECT_EQ(entry->controls.at("16").currentValue, 90);
    EXPECT_EQ(entry->controls.at("18"), entryAfterFullProbe->controls.at("18"));
}

class ConnectionAwareProbeDDCTest : public ProbeDDCTest {
protected:
    // Keeps the derived type at hand for its connection calls; the store gets the same object
    // through ddcController.
    std::shared_ptr<FakeConnectionAwareDDCController> awareController =
        std::make_shared<FakeConnectionAwareDDCController>(clock);

    // GoogleTest calls SetUp before the test body, so the replacement is in place when start()
    // makes the store.
    void SetUp() override { ddcController = awareController; }
};

TEST_F(ConnectionAwareProbeDDCTest, AConnectionThatCannotBeNamedIsReportedLikeAFailure) {
    start();
    probe();
    // No connection token was set for the monitor, so the attempt ends before the controller is
    // asked to probe, yet it still leaves a status, a snapshot error and a failed summary.
    EXPECT_TRUE(awareController->probeCalls().empty()) << "nothing reaches the monitor";
    const auto connectionText = "이 컴퓨터가 이 모니터 연결을 찾지 못했습니다. 모니터를 다시 연결해 보세요.";
    EXPECT_EQ(status(), connectionText);
    EXPECT_EQ(store->state().ddcSnapshots.value().at(probedMonitorID).lastError, connectionText);
    EXPECT_EQ(summary()->probeStatus, DDCReliabilityProbeStatus::failed);
    EXPECT_FALSE(store->monitorControls().isDDCBusy(probedMonitorID));
}

// A connection that cannot be named because the user may not open the buses says so, with the
// file and what to do, in the status line and the snapshot the Support page and report read.
TEST_F(ConnectionAwareProbeDDCTest, AConnectionBarredByAccessSaysWhichFileAndWhatToDo) {
    const ulvo::platform::AccessProblem problem{ulvo::platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                                ulvo::platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup,
                                                std::nullopt};
    const auto accessText = hardwareAccessMessage(problem);
    // Set before the probe, since the attempt reports the reason it finds when the connection
    // cannot be named.
    awareController->setUnreachableAccessProblem(problem);
    start();
    probe();
    EXPECT_TRUE(awareController->probeCalls().empty()) << "nothing reaches the monitor";
    EXPECT_EQ(status(), accessText);
    EXPECT_NE(status().find("/dev/i2c-5"), std::string::npos);
    EXPECT_EQ(store->state().ddcSnapshots.value().at(probedMonitorID).lastError, accessText);
    // The snapshot keeps the problem itself beside the finished text, so kind, path and remedy can
    // be compared as data.
    EXPECT_EQ(store->state().ddcSnapshots.value().at(probedMonitorID).hardwareAccessProblem, problem);
    EXPECT_EQ(summary()->probeStatus, DDCReliabilityProbeStatus::failed);
}

TEST_F(ConnectionAwareProbeDDCTest, EvidenceLastsOnlyAsLongAsTheConnectionItWasGatheredOn) {
    awareController->setConnectionToken(probedMonitorID, DDCConnectionToken{55, awareController->epoch()});
    start();
    probe();
    awareController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();
    const auto monitor = ddcTestMonitor(probedMonitorID);
    EXPECT_TRUE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(monitor));
    EXPECT_TRUE(store->monitorControls().currentSessionDDCCapabilityEntry(monitor));

    // The monitor and its number stay the same; the reconnection alone ends the session's
    // evidence.
    awareController->reconnect();
    EXPECT_FALSE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(monitor));
    EXPECT_FALSE(store->monitorControls().currentSessionDDCCapabilityEntry(monitor));
    EXPECT_TRUE(store->monitorControls().ddcCapabilityEntry(probedMonitorID))
        << "the saved entry still describes the identity";
}

TEST_F(ConnectionAwareProbeDDCTest, AnAnswerFromBeforeAReconnectionIsDropped) {
    awareController->setConnectionToken(probedMonitorID, DDCConnectionToken{55, awareController->epoch()});
    start();
    probe();
    // The reconnection falls between request and answer, so the answer must leave no snapshot, no
    // evidence and no save.
    awareController->reconnect();
    awareController->answerProbe(0, ddcTestProbeAnswer());
    queue->runUntilIdle();
    EXPECT_FALSE(store->state().ddcSnapshots.value().contains(probedMonitorID));
    EXPECT_FALSE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(ddcTestMonitor(probedMonitorID)));
    EXPECT_EQ(capabilityCacheStore->saveCount, 0);
}

// The store over the production controller, whose check reads the monitor through a transport the
// test holds at its gate.
class ProbeDDCTeardownTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<FakeDDCTransport> transport = std::make_shared<FakeDDCTransport>();
    // Built from the transport, so it has to be declared after it: members are initialised in the
    // order of declaration.
    std::shared_ptr<DDCController> controller = std::make_shared<DDCController>(transport);
    std::shared_ptr<DisplayStore> store;

    // A failed ASSERT leaves the test body with the gate still closed; opening it here lets a held
    // read finish before the fixture's members are destroyed.
    void TearDown() override { transport->openGate(); }
};

TEST_F(ProbeDDCTeardownTest, AStoreThatGoesInTheMiddleOfACheckStopsItAndWaitsUntilNoThreadOfItRuns) {
    transport->connect(probedMonitorID, 77);
    // Every code in the probe order gets an answer, so a check that was not stopped could go on
    // reading once the gate opens. That gives the count of one call at the end its meaning.
    for (const auto code : ddcVCPCodeProbeOrder) transport->setRead(77, code, {0, 50, 100});
    // Closed before the probe is requested, so that its first read is held.
    transport->closeGate();
    auto deps = dependencies();
    deps.ddcController = controller;
    store = DisplayStore::make(deps);
    queue->runUntilIdle();
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(probedMonitorID)});
    store->monitorControls().probeDDC(probedMonitorID);
    queue->runUntilIdle();
    ASSERT_TRUE(transport->waitForHeld(1)) << "the check is on the wire";

    // Ends the transaction on the wire once the teardown has stopped the controller (it then names
    // no connection), noting whether the teardown had returned by then.
    std::atomic<bool> storeGone{false};
    // Both results start at their failing values. They need no atomic because the main thread
    // reads them only after join(), unlike storeGone, which both threads use while running.
    bool stopped = false;
    bool goneWhileOnTheWire = true;
    // Must be running before the store is reset: the reset is expected to wait for the held read,
    // and this thread is what opens the gate for it.
    std::thread wire([&] {
        // The limit is in real time, since real threads are involved. If the controller is not
        // stopped within 10 s the gate opens anyway, and the test fails instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller->currentConnectionToken(probedMonitorID) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        stopped = !controller->currentConnectionToken(probedMonitorID);
        // Sampled before the gate opens: if the teardown waits for the read, storeGone is still
        // false here.
        goneWhileOnTheWire = storeGone;
        transport->openGate();
    });
    store.reset();
    storeGone = true;
    // Counted straight after the reset and before join(), so it shows whether a read was still
    // held at the moment the teardown returned.
    const auto heldOnceGone = transport->heldCalls().size();
    wire.join();

    EXPECT_EQ(heldOnceGone, 0U) << "a thread of the check was still in the monitor's transport after the store went";
    EXPECT_TRUE(stopped) << "the store's teardown left the controller running";
    EXPECT_FALSE(goneWhileOnTheWire) << "the teardown returned while the check was on the wire";
    EXPECT_EQ(transport->calls().size(), 1U) << "the check went on reading the monitor after the store went";
}

} // namespace
} // namespace ulvo::test
