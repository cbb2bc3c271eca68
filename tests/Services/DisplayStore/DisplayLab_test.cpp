/*
 * Checks the display lab's transfer table check, from its guards through the write and read-back
 * to the user's answer about what is visible. A request marks the display busy and leaves its
 * write on the lab's lane; finishLabWrites() runs that write and delivers the result, which
 * becomes an observation, a lab line and a status message. In between, tests change the
 * connection, the gate generation or the platform to see which results are kept, reported or
 * dropped. The observation is tied to one display instance, and the visual answer is added to it
 * later.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/Gamma/GammaController.h"
#include "Support/Fakes/FakeGammaPlatform.h"

namespace ulvo::test {
namespace {

using LabReadBack = GammaTransferTableEvidence::ReadBackStatus;
using LabVisual = ColorPathLabObservation::VisualStatus;
using TransferLabStatus = ColorPathLabStatus;

constexpr DisplayID labMonitorID = 5;
const std::string checkingText = "전송 테이블을 확인하는 중입니다…";
const std::string connectionChangedText = "확인하는 동안 화면 연결이 바뀌어 결과를 기록하지 않았습니다";
const std::string runCheckFirstText = "먼저 현재 색상값 전송·확인을 실행하세요";

// Differs from the default values, because the check refuses a neutral adjustment.
ColorAdjustment warmAdjustment() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.4;
    adjustment.gamma = 1.2;
    return adjustment;
}

// The store over a real gamma controller on an in-memory pipeline, so the check's write, its
// read-back and the gate generation are the ones the application uses; the lab's lane holds each
// write until the test runs it.
class DisplayLabTest : public DisplayStoreFixture {
protected:
    // Declared before the controller, whose initializer uses it. A test that replaces the platform
    // must also make a new controller and then call start(), or the store goes on using the old
    // pair.
    std::shared_ptr<FakeGammaPlatform> gammaPlatform = std::make_shared<FakeGammaPlatform>();
    std::shared_ptr<GammaController> labGamma = std::make_shared<GammaController>(gammaPlatform);
    std::shared_ptr<DisplayStore> store;

    // Passing no adjustment leaves the display without a saved entry, which is not the same setup
    // as saving a neutral one. Both are covered by the guard cases.
    void start(const std::optional<ColorAdjustment>& saved = warmAdjustment(), bool correctionEnabled = true) {
        displayManager->displays = {ddcTestMonitor(labMonitorID)};
        preferencesStore->stored.language = Language::korean;
        auto labDependencies = dependencies();
        labDependencies.gammaController = labGamma;
        // The executor wraps the same controller the store receives, so a test that moves the gate
        // generation on labGamma affects writes waiting on this lane.
        labDependencies.gammaIOExecutor = std::make_shared<GammaIOExecutor>(labGamma, labLane);
        store = DisplayStore::make(std::move(labDependencies));
        queue->runUntilIdle();
        // State is set after the queue has run, so that nothing queued while the store was made
        // can overwrite it.
        auto& state = editableState(*store);
        state.displays = displayManager->displays;
        state.softwareColorCorrectionEnabled = correctionEnabled;
        if (saved) {
            const auto& displays = displayManager->displays;
            // The storage key is computed from the display and the list it is in, so the saved
            // values are found under the key that belongs to this monitor.
            state.colorAdjustments = std::map<std::string, ColorAdjustment>{
                {DisplayAdjustmentKeying::decision(displays[0], displays, {}).storageKey, *saved}};
        }
    }
    // How many table writes reached the pipeline, to tell the check's own writes from any other.
    std::size_t tableWrites() const { return gammaPlatform->writes().size(); }
    // Runs the held writes and delivers their results.
    void finishLabWrites() {
        // The lane comes first: the writes post their results to the queue, which then delivers
        // them to the store.
        labLane->runAll();
        queue->runUntilIdle();
    }
    // Combines identity and display number, so the same monitor under number 6 has another key
    // than under number 5.
    std::string instanceKey(DisplayID id = labMonitorID) const {
        return displayInstanceKey(DisplayIdentity::of(ddcTestMonitor(id)).rawValue, id);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    std::optional<TransferLabStatus> labLine(DisplayID id = labMonitorID) const {
        const auto& lines = store->state().colorPathLabStatuses.value();
        const auto found = lines.find(id);
        return found == lines.end() ? std::nullopt : std::optional<TransferLabStatus>(found->second);
    }
    bool busy(DisplayID id = labMonitorID) const {
        return store->state().colorPathLabBusyDisplayIDs.value().contains(id);
    }
};

TEST_F(DisplayLabTest, CheckWritesOffTheMainThreadThenRecordsTheObservationAndTheAutoApplySignature) {
    start();
    // Counted after start(), so that writes made while the store was set up are left out.
    const auto writesBefore = tableWrites();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);

    // Checked before the lane runs: the busy mark, the working line and the status appear with the
    // request itself.
    EXPECT_TRUE(busy());
    EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable, TransferLabStatus::Kind::working,
                                            checkingText}));
    EXPECT_EQ(status(), checkingText);
    EXPECT_EQ(tableWrites(), writesBefore) << "the write waits for the lab's lane";

    finishLabWrites();
    EXPECT_FALSE(busy());
    // A matching read-back does not tell whether the color can be seen, so the visual part still
    // waits for the user.
    EXPECT_EQ(store->displayLab().colorPathLabObservation(labMonitorID),
              (ColorPathLabObservation{instanceKey(), LabReadBack::matched, LabVisual::awaitingConfirmation}));
    const std::string matched =
        "전송 테이블 확인 완료 · 창 시스템 저장값 일치 · 현재 저장한 색감이 화면에 보이는지 확인하세요";
    EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable,
                                            TransferLabStatus::Kind::information, matched}));
    EXPECT_EQ(status(), matched);
    // The red table held by the platform equals the one the controller computes for the saved
    // adjustment, so the check sent the user's values and not a test pattern.
    EXPECT_EQ(gammaPlatform->loaded().at(labMonitorID).red, labGamma->makeTransferTables(warmAdjustment()).red);
    // The signature of the saved adjustment is recorded as applied for this display instance,
    // under the same key as the observation.
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey()),
              stableApplySignature(warmAdjustment()));
}

TEST_F(DisplayLabTest, TheReadBackDecidesTheObservationAndItsText) {
    struct ReadBackCase {
        std::string name;
        std::function<void(FakeGammaPlatform&)> configure;
        LabReadBack expected;
        std::string text;
    };
    // Reads back a straight ramp from 0 to 1 whatever was written. With a gamma of 1.2 and added
    // warmth the written tables differ from it, so the result is a mismatch.
    const auto drifted = [](FakeGammaPlatform& platform) {
        platform.read = [](platform::DisplayID, std::uint32_t count) {
            const auto ramp = FakeGammaPlatform::resample({0.0F, 1.0F}, count);
            return platform::GammaReadResult{0, {ramp, ramp, ramp}, count};
        };
    };
    // Answers with 7 samples whatever count was asked for. The read succeeds but cannot be
    // compared, so it counts as unavailable and not as a mismatch.
    const auto sevenSamples = [](FakeGammaPlatform& platform) {
        platform.read = [](platform::DisplayID, std::uint32_t) {
            const auto ramp = FakeGammaPlatform::resample({0.0F, 1.0F}, 7);
            return platform::GammaReadResult{0, {ramp, ramp, ramp}, 7};
        };
    };
    // Even a mismatch gives an information line and not a failure: the write went through, and the
    // user is still asked to look at the screen.
    const std::vector<ReadBackCase> cases = {
        {"mismatched", drifted, LabReadBack::mismatched,
         "전송 테이블 확인 완료 · 창 시스템 저장값 불일치 · 현재 저장한 색감이 화면에 보이는지 확인하세요"},
        {"capacityOne", [](FakeGammaPlatform& platform) { platform.capacity = 1; }, LabReadBack::unavailable,
         "전송 테이블 확인 완료 · 창 시스템 저장값 확인 불가 · 현재 저장한 색감이 화면에 보이는지 확인하세요"},
        {"sevenSamples", sevenSamples, LabReadBack::unavailable,
         "전송 테이블 확인 완료 · 창 시스템 저장값 확인 불가 · 현재 저장한 색감이 화면에 보이는지 확인하세요"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The altered read function or capacity would carry over to the next case. The controller
        // is made anew because it holds the platform, and start() then gives both to the store.
        gammaPlatform = std::make_shared<FakeGammaPlatform>();
        labGamma = std::make_shared<GammaController>(gammaPlatform);
        testCase.configure(*gammaPlatform);
        start();
        store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
        finishLabWrites();
        const auto observation = store->displayLab().colorPathLabObservation(labMonitorID);
        ASSERT_TRUE(observation.has_value());
        EXPECT_EQ(observation->readBackStatus, testCase.expected);
        EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable,
                                                TransferLabStatus::Kind::information, testCase.text}));
    }
}

// Refusals write nothing; the correction switch is checked before the adjustment.
TEST_F(DisplayLabTest, GuardsRefuseBeforeAnyWrite) {
    struct GuardCase {
        std::string name;
        std::optional<ColorAdjustment> saved;
        bool correctionEnabled;
        DisplayID displayID;
        std::string text;
        // False for the unknown display: its refusal goes to the status message alone and leaves
        // no line under that number.
        bool hasLabLine;
    };
    // The first correction-off case has no saved adjustment either, so both guards apply and the
    // expected text shows which one answers. A saved default adjustment is refused just like a
    // missing one.
    const std::vector<GuardCase> cases = {
        {"unknownDisplay", warmAdjustment(), true, 77, "디스플레이 77를 찾지 못했습니다.", false},
        {"correctionOffWithNeutral", std::nullopt, false, labMonitorID,
         "조정한 색감 적용을 켠 뒤 전송 테이블을 확인하세요", true},
        {"correctionOff", warmAdjustment(), false, labMonitorID, "조정한 색감 적용을 켠 뒤 전송 테이블을 확인하세요",
         true},
        {"neutralSaved", ColorAdjustment(), true, labMonitorID,
         "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요", true},
        {"nothingSaved", std::nullopt, true, labMonitorID, "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요",
         true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        start(testCase.saved, testCase.correctionEnabled);
        const auto writesBefore = tableWrites();
        store->displayLab().runPrivateDisplayLabTransferTableExperiment(testCase.displayID);
        // Run even though a refusal is expected, so a write wrongly left on the lane would be
        // counted below.
        finishLabWrites();
        EXPECT_EQ(status(), testCase.text);
        if (testCase.hasLabLine) {
            EXPECT_EQ(labLine(testCase.displayID),
                      (TransferLabStatus{TransferLabStatus::Scope::transferTable, TransferLabStatus::Kind::failure,
                                         testCase.text}));
        } else {
            EXPECT_FALSE(labLine(testCase.displayID).has_value());
        }
        EXPECT_FALSE(busy(testCase.displayID));
        EXPECT_EQ(tableWrites(), writesBefore);
    }
}

// The lab line keeps the Korean source text (the card translates it where it shows it); the status
// message is in the interface language.
TEST_F(DisplayLabTest, TheStatusMessageIsInTheInterfaceLanguageAndTheLabLineInItsSourceText) {
    start(warmAdjustment(), false);
    // Changed after start(), which sets Korean. The lab line compared below is Korean all the
    // same.
    DisplayStoreDDCTestAccess::setLanguage(*store, Language::english);
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    EXPECT_EQ(status(), "Turn on applying the adjusted color, then check the transfer tables");
    EXPECT_EQ(labLine()->message, "조정한 색감 적용을 켠 뒤 전송 테이블을 확인하세요");

    // The same store is used again: the guard reads the switch at each request, so the check now
    // goes through.
    editableState(*store).softwareColorCorrectionEnabled = true;
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    finishLabWrites();
    EXPECT_EQ(status(),
              "Transfer table check complete · matches the window system's stored values · check whether the saved "
              "color shows on the screen");
}

TEST_F(DisplayLabTest, ASecondCheckWhileOneRunsDoesNothingAndSaysNothing) {
    start();
    const auto writesBefore = tableWrites();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    // A marker text: it would be replaced if the second request reported that the display is busy.
    store->assignStatusMessage("다른 작업");
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    EXPECT_EQ(status(), "다른 작업");
    EXPECT_EQ(labLine()->kind, TransferLabStatus::Kind::working);
    finishLabWrites();
    // Exactly one more write, so the second request did not wait behind the first one either.
    EXPECT_EQ(tableWrites(), writesBefore + 1);
}

TEST_F(DisplayLabTest, ADisplayEventCancelsTheCheckAndItsLateResultIsDroppedSilently) {
    start();
    const auto writesBefore = tableWrites();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    systemDisplayEventHandler(DisplaySystemEvent::screenParametersChanged);
    // Checked before the lane runs: the event ends the request at once and does not wait for the
    // held write.
    EXPECT_FALSE(busy());
    EXPECT_FALSE(labLine().has_value()) << "the working line goes with the request";
    store->assignStatusMessage("그대로");

    // The held write gets its turn only now. It must neither reach the pipeline nor touch the
    // lines or the status.
    finishLabWrites();
    EXPECT_EQ(tableWrites(), writesBefore) << "the event moved the gate generation first";
    EXPECT_TRUE(store->state().colorPathLabObservations.value().empty());
    EXPECT_FALSE(labLine().has_value());
    EXPECT_EQ(status(), "그대로");
}

TEST_F(DisplayLabTest, AResultForADisplayWhoseConnectionChangedIsNotRecorded) {
    start();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    // Another monitor now answers under the same number, without a system event in between.
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(labMonitorID, 901)});

    // Without a system event the request is still live, so its result is delivered. It is then
    // refused because the display under this number has another identity, and reported as a
    // warning instead of being dropped silently.
    finishLabWrites();
    EXPECT_TRUE(store->state().colorPathLabObservations.value().empty());
    EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable, TransferLabStatus::Kind::warning,
                                            connectionChangedText}));
    EXPECT_EQ(status(), connectionChangedText);
    EXPECT_FALSE(busy());
}

// A write the gate refuses (a restore of the calibrated colour moved its generation) and one the display refuses
// both end as failures with their own texts, and leave no observation.
TEST_F(DisplayLabTest, RefusedWritesAreFailureLines) {
    struct WriteFailureCase {
        std::string name;
        // Runs after the request and before the lane, so the guards have already passed and the
        // write itself fails.
        std::function<void()> beforeWrite;
        std::string text;
    };
    // Moving the generation on the controller, with no display event, leaves the lab's request
    // live, so the cancelled write is reported and not dropped. The functions capture the fixture,
    // so they act on the platform and controller made for their own case.
    const std::vector<WriteFailureCase> cases = {
        {"gateGenerationMoved", [this] { labGamma->invalidatePendingOperations(); }, "The operation was cancelled."},
        {"displayRefused", [this] { gammaPlatform->setError = 1001; },
         DisplayControlError::displayService(1001).description()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        gammaPlatform = std::make_shared<FakeGammaPlatform>();
        labGamma = std::make_shared<GammaController>(gammaPlatform);
        start();
        store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
        testCase.beforeWrite();
        finishLabWrites();
        EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable,
                                                TransferLabStatus::Kind::failure, testCase.text}));
        EXPECT_EQ(status(), testCase.text);
        EXPECT_TRUE(store->state().colorPathLabObservations.value().empty());
        // The platform holds no table for the monitor, so the failure left nothing applied.
        EXPECT_EQ(gammaPlatform->loaded().count(labMonitorID), 0U);
        EXPECT_FALSE(busy());
    }
}

TEST_F(DisplayLabTest, TheVisualAnswerIsAddedToTheObservationAndTheLastAnswerCounts) {
    start();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    finishLabWrites();

    // A "not visible" answer is stored as ignored and reported as a warning. The read-back part of
    // the observation is kept.
    store->displayLab().recordPrivateDisplayLabVisualResult(labMonitorID, false);
    EXPECT_EQ(store->displayLab().colorPathLabObservation(labMonitorID)->visualStatus, LabVisual::ignored);
    const std::string notVisible = "현재 화면 연결에서는 저장한 Ulvo 색감이 보이지 않습니다";
    EXPECT_EQ(labLine(), (TransferLabStatus{TransferLabStatus::Scope::transferTable, TransferLabStatus::Kind::warning,
                                            notVisible}));

    store->displayLab().recordPrivateDisplayLabVisualResult(labMonitorID, true);
    // The second answer replaces the first, and the read-back result from the check is still
    // there.
    EXPECT_EQ(store->displayLab().colorPathLabObservation(labMonitorID),
              (ColorPathLabObservation{instanceKey(), LabReadBack::matched, LabVisual::visible}));
    const std::string visible = "현재 화면 연결에서 저장한 Ulvo 색감이 보이는 것으로 기록했습니다";
    EXPECT_EQ(labLine(),
              (TransferLabStatus{TransferLabStatus::Scope::transferTable, TransferLabStatus::Kind::success, visible}));
    EXPECT_EQ(status(), visible);
}

TEST_F(DisplayLabTest, TheVisualAnswerNeedsAnObservationOfThePresentConnection) {
    start();
    // No check has run yet. The answer produces the hint as a status message and creates neither
    // an observation nor a lab line.
    store->displayLab().recordPrivateDisplayLabVisualResult(labMonitorID, true);
    EXPECT_EQ(status(), runCheckFirstText);
    EXPECT_FALSE(labLine().has_value());

    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    finishLabWrites();
    // The same monitor comes back under another number: its observation no longer counts.
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(labMonitorID + 1)});
    // Number 5 has an entry but no display, and number 6 has a display but no entry, so the lookup
    // finds nothing for either.
    EXPECT_FALSE(store->displayLab().colorPathLabObservation(labMonitorID).has_value());
    EXPECT_FALSE(store->displayLab().colorPathLabObservation(labMonitorID + 1).has_value());
    const auto lineBefore = labLine();
    store->displayLab().recordPrivateDisplayLabVisualResult(labMonitorID + 1, true);
    EXPECT_EQ(status(), runCheckFirstText);
    EXPECT_EQ(labLine(), lineBefore);
    // The old entry is still in the state. The answer given for number 6 must not be written into
    // it.
    EXPECT_EQ(store->state().colorPathLabObservations.value().at(labMonitorID).visualStatus,
              LabVisual::awaitingConfirmation);
}

TEST_F(DisplayLabTest, AnAnswerDuringANewerCheckIsReplacedByThatChecksResult) {
    start();
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    finishLabWrites();
    // The second write is held on the lane, so the observation of the first check is still present
    // and can be answered.
    store->displayLab().runPrivateDisplayLabTransferTableExperiment(labMonitorID);
    store->displayLab().recordPrivateDisplayLabVisualResult(labMonitorID, true);
    EXPECT_EQ(store->displayLab().colorPathLabObservation(labMonitorID)->visualStatus, LabVisual::visible);

    finishLabWrites();
    // The new result replaces the whole observation, so the earlier answer goes with it and the
    // user has to judge the newly written tables again.
    EXPECT_EQ(store->displayLab().colorPathLabObservation(labMonitorID)->visualStatus, LabVisual::awaitingConfirmation);
}

} // namespace
} // namespace ulvo::test
