/*
 * Checks the emergency recovery that makes screens readable again: neutral colour, half brightness
 * and automatic effects off. The fixture fills the saved preferences first, start() builds a store
 * from them and plants the monitors' brightness ranges, and then each test runs the recovery.
 * Colour and monitor brightness requests are visible as soon as the call returns, while the
 * built-in display's write and the results of all brightness writes need the queue to run. The
 * outcome is compared in several places that must agree: the fakes' records, the published state,
 * the saved preferences, the status line, the journal and the undo prompt.
 */
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/EmergencyRecovery.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/RecentChanges.h"

namespace ulvo::test {
namespace {

constexpr DisplayID rescueBuiltInID = 1;
constexpr DisplayID rescueLeftID = 2;
constexpr DisplayID rescueRightID = 3;
// The journal carries this same detail whether the run was applied, partial or blocked, as long as
// there was a display to recover. The run without displays has a detail of its own.
constexpr const char* rescueJournalDetail =
    "화면 색감은 즉시 복구했고, 모니터 밝기는 조절할 수 있는 화면에만 안전하게 요청했습니다. 자동 적용·자동 "
    "밝기·프로필 일정·SDR/HDR 자동 전환은 다시 켤 때까지 껐습니다. 되돌리기는 Ulvo 화면 색감만 이전 값으로 "
    "되돌립니다.";

// Differs from neutral in two values, so a test can tell a colour that was reset from one that was
// kept or brought back.
ColorAdjustment rescueWarmAdjustment() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.4;
    adjustment.warmth = 0.7;
    return adjustment;
}

// The recovery takes its target from the maximum given here, not from the current value. A maximum
// of 0 leaves no range to halve, and such a monitor counts as having no brightness control.
DDCSnapshot rescueBrightnessSnapshot(DisplayID id, std::uint16_t current, std::uint16_t maximum) {
    DDCSnapshot snapshot;
    snapshot.displayID = id;
    snapshot.busCount = 1;
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, current, maximum};
    return snapshot;
}

ProfileSchedule rescueEveningSchedule() {
    ProfileSchedule schedule;
    schedule.id = "evening";
    schedule.name = "저녁";
    schedule.sceneID = "night";
    schedule.trigger = ProfileSchedule::Daily{20, 30};
    schedule.isEnabled = true;
    return schedule;
}

// A built-in display with platform brightness and two monitors, Left with a brightness range
// of 100 and Right of 255. Left had a warm colour saved; Right and the built-in had nothing.
// Every automatic effect is switched on before the recovery.
class EmergencyRecoveryTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot builtIn = builtInDisplay(rescueBuiltInID);
    DisplaySnapshot left = externalDisplay(rescueLeftID, "Left", 77, {1512, 0, 2560, 1440});
    DisplaySnapshot right = externalDisplay(rescueRightID, "Right", 88, {4072, 0, 2560, 1440});

    // The preferences must be filled before start() makes the store, because the store takes its
    // settings from them. The values are the opposite of what a recovery leaves behind, so each
    // change is visible.
    EmergencyRecoveryTest() {
        auto& stored = preferencesStore->stored;
        stored.language = Language::korean;
        stored.softwareColorCorrectionEnabled = true;
        stored.displayAdjustments[key(left)] = rescueWarmAdjustment();
        stored.autoApplyEnabled = true;
        stored.adaptiveBrightnessEnabled = true;
        stored.softwareDimmingFallbackEnabled = true;
        stored.profileSchedules = {rescueEveningSchedule()};
        // The last value is the enabled flag. The recovery must turn only that to false and keep
        // both profile names.
        stored.sdrHDRColorProfileAssignments = {SDRHDRColorProfileAssignment{key(right), "sdr", "hdr", true}};
        brightnessController->levels[rescueBuiltInID] = 0.9;
    }

    // Order matters here. The displays are in place before the store is made, and its start-up
    // work and full refreshes are finished before the brightness snapshots are planted, so that
    // those snapshots are the ones the recovery sees. The count of colour writes is taken last,
    // which keeps start-up writes out of recoveryWrites().
    void start(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = std::move(displays);
        store = makeStore();
        queue->runUntilIdle();
        finishFullRefreshes();
        std::map<DisplayID, DDCSnapshot> snapshots;
        for (const auto& display : displayManager->displays) {
            // Both monitors start near the top of their range, 90 of 100 and 250 of 255, so a
            // request for half is clearly a change. The built-in display gets no snapshot, since
            // its brightness goes through the brightness controller.
            if (display.id == rescueLeftID) snapshots[display.id] = rescueBrightnessSnapshot(display.id, 90, 100);
            if (display.id == rescueRightID) snapshots[display.id] = rescueBrightnessSnapshot(display.id, 250, 255);
        }
        editableState(*store).ddcSnapshots = snapshots;
        gammaWritesBefore = gammaController->writes().size();
    }
    void startAll() { start({builtIn, left, right}); }

    // Saved and published colour adjustments are filed under this identity string, not under the
    // display id.
    static std::string key(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // The newest entry stands first. An empty journal gives a default entry, so a test that
    // expects an entry fails on a comparison instead of reading past the end.
    RecoveryJournalEntry newestJournalEntry() const {
        const auto& entries = store->state().recoveryJournal.value().entries;
        return entries.empty() ? RecoveryJournalEntry{} : entries.front();
    }
    // Drops the writes that were made up to the end of start() and returns the later ones in the
    // order they were made.
    std::vector<std::pair<DisplayID, ColorAdjustment>> recoveryWrites() const {
        const auto all = gammaController->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(gammaWritesBefore), all.end()};
    }
    std::size_t gammaWritesBefore = 0;
};

TEST_F(EmergencyRecoveryTest, RestoresNeutralColourAsksForHalfBrightnessAndSwitchesAutomaticEffectsOff) {
    startAll();
    // The generation must rise by exactly one for the whole run, not once for each of the three
    // displays.
    const auto generationBefore = gammaController->currentOperationGeneration();

    EXPECT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());

    // Colour: neutral on every display, written, published and saved.
    EXPECT_EQ(recoveryWrites(),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{rescueBuiltInID, ColorAdjustment()},
                                                                  {rescueLeftID, ColorAdjustment()},
                                                                  {rescueRightID, ColorAdjustment()}}));
    for (const auto& display : {builtIn, left, right}) {
        SCOPED_TRACE(display.name);
        EXPECT_EQ(store->state().colorAdjustments.value().at(key(display)), ColorAdjustment());
        EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(key(display)), ColorAdjustment());
    }
    EXPECT_EQ(gammaController->currentOperationGeneration(), generationBefore + 1);

    // Brightness: monitors at half their own range, through the write queue with the recovery kind.
    const auto submissions = ddcWriteQueue->submissions();
    ASSERT_EQ(submissions.size(), 2U);
    EXPECT_EQ(submissions[0].request.key, (DDCWriteKey{rescueLeftID, DDCVCPCode::brightness}));
    // Half of 100 is 50. Half of 255 is 127.5, which is rounded up to 128 further down, so the
    // target depends on each monitor's own maximum.
    EXPECT_EQ(submissions[0].request.rawValue, 50);
    EXPECT_EQ(submissions[1].request.key, (DDCWriteKey{rescueRightID, DDCVCPCode::brightness}));
    EXPECT_EQ(submissions[1].request.rawValue, 128);
    for (const auto& submission : submissions) {
        EXPECT_EQ(submission.request.kind, DDCWriteRequestKind::emergencyRecovery);
    }

    // The status is already final although the built-in display's write has not run yet: the
    // brightness figures count requests, not confirmed results.
    EXPECT_EQ(status(), "비상 복구 완료: 화면 색감 3개, 시스템 백라이트 1개, 모니터 밝기 2개 요청 · 자동 효과 꺼짐");
    ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_EQ(store->state().recentChangeRecoveryPrompt.value()->title, "여러 화면 변경을 되돌릴 수 있어요");
    const auto entry = newestJournalEntry();
    EXPECT_EQ(entry.status, RecoveryJournalStatus::applied);
    EXPECT_EQ(entry.actionTitle, "비상 복구");
    EXPECT_EQ(entry.detail, rescueJournalDetail);
    EXPECT_EQ(entry.targets.size(), 3U);

    // The built-in display's write runs on its lane and comes back through the main queue.
    queue->runUntilIdle();
    ASSERT_EQ(brightnessController->writes().size(), 1U);
    EXPECT_EQ(brightnessController->writes()[0].displayID, rescueBuiltInID);
    EXPECT_DOUBLE_EQ(brightnessController->writes()[0].value, 0.5);

    // Automatic effects: off, published and saved; schedules and assignments kept but disabled.
    const auto& state = store->state();
    EXPECT_FALSE(state.autoApplyEnabled.value());
    EXPECT_FALSE(state.adaptiveBrightnessEnabled.value());
    EXPECT_FALSE(state.softwareDimmingFallbackEnabled.value());
    const auto& saved = preferencesStore->stored;
    EXPECT_FALSE(saved.autoApplyEnabled);
    EXPECT_FALSE(saved.adaptiveBrightnessEnabled);
    EXPECT_FALSE(saved.softwareDimmingFallbackEnabled);
    // The expected schedule is the original with just the flag changed, so the comparison also
    // proves that its name, scene and trigger time were kept.
    auto disabledSchedule = rescueEveningSchedule();
    disabledSchedule.isEnabled = false;
    EXPECT_EQ(state.profileSchedules.value(), std::vector<ProfileSchedule>{disabledSchedule});
    EXPECT_EQ(saved.profileSchedules, std::vector<ProfileSchedule>{disabledSchedule});
    const std::vector<SDRHDRColorProfileAssignment> disabledAssignments = {
        SDRHDRColorProfileAssignment{key(right), "sdr", "hdr", false}};
    EXPECT_EQ(state.sdrHDRColorProfileAssignments.value(), disabledAssignments);
    EXPECT_EQ(saved.sdrHDRColorProfileAssignments, disabledAssignments);
}

TEST_F(EmergencyRecoveryTest, WithoutDisplaysNothingChangesAndTheJournalSaysWhy) {
    start({});
    const auto generationBefore = gammaController->currentOperationGeneration();
    // The save count and the colour generation are noted after start-up, so the checks below show
    // that the refused run itself neither saved nor began a colour operation.
    const auto savesBefore = preferencesStore->mutationCount;

    EXPECT_FALSE(store->emergencyRecovery().recoverDisplaysToSafeState());

    EXPECT_EQ(status(), "활성 디스플레이를 찾지 못했습니다.");
    const auto entry = newestJournalEntry();
    EXPECT_EQ(entry.status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(entry.actionTitle, "비상 복구");
    EXPECT_EQ(entry.summary, "활성 디스플레이를 찾지 못했습니다.");
    EXPECT_EQ(entry.detail, "복구할 활성 화면을 찾지 못했습니다.");
    EXPECT_TRUE(entry.targets.empty());
    // With no display there is nothing to rescue, so the automatic effects stay on, unlike in a
    // run that finds displays but fails on them.
    EXPECT_TRUE(store->state().autoApplyEnabled.value());
    EXPECT_TRUE(store->state().profileSchedules.value().front().isEnabled);
    EXPECT_EQ(preferencesStore->mutationCount, savesBefore);
    EXPECT_EQ(gammaController->currentOperationGeneration(), generationBefore);
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());

    // The text is chosen when the recovery runs, so a change of language shows at the next attempt
    // without a new store.
    editableState(*store).language = Language::english;
    EXPECT_FALSE(store->emergencyRecovery().recoverDisplaysToSafeState());
    EXPECT_EQ(status(), "No active display was found.");
}

// What the run could not do shows in the status line, the journal status, the prompt and the
// result; whatever fails, the automatic effects end up off and saved.
TEST_F(EmergencyRecoveryTest, PartialAndFailedRunsSayWhatWasNotDone) {
    using Status = RecoveryJournalStatus;
    // The before step runs after start() and just ahead of the recovery. It reads the store
    // through the fixture, because each case gets a new store that does not exist yet when the
    // table is built.
    struct RescueFailureCase {
        const char* name;
        std::vector<DisplayID> displays;
        std::function<void()> before;
        std::string status;
        Status journalStatus;
        bool prompt;
        bool result;
    };
    // The journal status follows from what was done and what failed. Nothing failed gives applied,
    // even without a brightness control; some success beside a failure or a held-back request
    // gives partial; no success at all gives blocked, the only one here that returns false. The
    // undo prompt depends on colour alone: it appears when at least one display's colour was
    // changed.
    const std::vector<RescueFailureCase> cases = {
        {"no brightness control is no failure",
         {rescueBuiltInID},
         [this] {
             auto displays = store->state().displays.value();
             displays.front().hardwareBrightness.reset();
             editableState(*store).displays = displays;
         },
         "비상 복구 완료: 화면 색감 1개, 밝기 조절 방법 없음 · 자동 효과 꺼짐",
         Status::applied,
         true,
         true},
        {"colour fails everywhere but a monitor takes brightness",
         {rescueLeftID, rescueRightID},
         [this] {
             // Both displays refuse the colour, yet the status names only Left. Right also loses
             // its snapshot, which makes it a monitor without brightness control and not a further
             // failure, so one brightness request remains.
             gammaController->refusing = {{rescueLeftID, 1001}, {rescueRightID, 1001}};
             auto snapshots = store->state().ddcSnapshots.value();
             snapshots.erase(rescueRightID);
             editableState(*store).ddcSnapshots = snapshots;
         },
         "비상 복구 완료: 화면 색감 0개, 모니터 밝기 1개 요청 · 자동 효과 꺼짐 · Left 화면 색감 복구 실패",
         Status::partial,
         false,
         true},
        {"a monitor still settling keeps its brightness request back",
         {rescueLeftID, rescueRightID},
         [this] { editableState(*store).ddcProbeSettlingDisplayIDs = std::set<DisplayID>{rescueLeftID}; },
         "비상 복구 완료: 화면 색감 2개, 모니터 밝기 1개 요청 · 자동 효과 꺼짐 · Left 모니터 밝기 요청 보류",
         Status::partial,
         true,
         true},
        {"nothing could be done",
         {rescueLeftID},
         [this] {
             gammaController->refusing = {{rescueLeftID, 1001}};
             // The range of 0 removes the brightness request and the refused colour removes the
             // rest, so nothing is achieved on the display. The automatic effects are switched off
             // all the same.
             editableState(*store).ddcSnapshots =
                 std::map<DisplayID, DDCSnapshot>{{rescueLeftID, rescueBrightnessSnapshot(rescueLeftID, 0, 0)}};
         },
         "비상 복구 완료: 화면 색감 0개, 밝기 조절 방법 없음 · 자동 효과 꺼짐 · Left 화면 색감 복구 실패",
         Status::blocked,
         false,
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<DisplaySnapshot> displays;
        // Keeps the order built-in, Left, Right whatever order the case lists its ids in.
        for (const auto& display : {builtIn, left, right}) {
            if (std::find(testCase.displays.begin(), testCase.displays.end(), display.id) != testCase.displays.end()) {
                displays.push_back(display);
            }
        }
        // The fakes outlive each store, so what the previous case left in them is undone first:
        // refused displays, neutral colours, and the settings its recovery had switched off. This
        // has to happen before start() makes the next store.
        gammaController->refusing.clear();
        preferencesStore->stored.displayAdjustments = {{key(left), rescueWarmAdjustment()}};
        preferencesStore->stored.autoApplyEnabled = true;
        preferencesStore->stored.profileSchedules = {rescueEveningSchedule()};
        start(displays);
        testCase.before();
        // The write queue keeps the submissions of earlier cases. This count marks where the ones
        // of this case begin, so the loop at the end answers no write twice.
        const auto submissionsBefore = ddcWriteQueue->submissions().size();

        EXPECT_EQ(store->emergencyRecovery().recoverDisplaysToSafeState(), testCase.result);

        EXPECT_EQ(status(), testCase.status);
        const auto entry = newestJournalEntry();
        EXPECT_EQ(entry.status, testCase.journalStatus);
        EXPECT_EQ(entry.detail, rescueJournalDetail);
        EXPECT_EQ(store->state().recentChangeRecoveryPrompt.value().has_value(), testCase.prompt);
        if (!testCase.prompt) {
            // Written directly, naming every current display.
            EXPECT_EQ(entry.summary, testCase.status);
            EXPECT_EQ(entry.targets.size(), testCase.displays.size());
        }
        // The colour a failed write could not replace stays saved.
        if (!gammaController->refusing.empty()) {
            EXPECT_EQ(store->state().colorAdjustments.value().at(key(left)), rescueWarmAdjustment());
        }
        EXPECT_FALSE(preferencesStore->stored.autoApplyEnabled);
        EXPECT_FALSE(preferencesStore->stored.profileSchedules.front().isEnabled);
        // Every write of this case is answered and its result delivered before the store goes
        // away, so no case leaves a pending write for the next one.
        for (std::size_t index = submissionsBefore; index < ddcWriteQueue->submissions().size(); ++index) {
            ddcWriteQueue->answerApplied(index, 50, 100);
        }
        queue->runUntilIdle();
        store.reset();
    }
}

TEST_F(EmergencyRecoveryTest, AComparisonThatCannotEndMakesTheRunPartial) {
    start({left, right});
    // The comparison has to begin while colour writes still succeed. Refusing Left afterwards
    // makes both ending the comparison and restoring Left's colour fail, and the status reports
    // the two separately.
    ASSERT_TRUE(store->colorRecovery().beginTemporaryNeutralComparison(rescueLeftID).has_value());
    gammaController->refusing = {{rescueLeftID, 1001}};

    EXPECT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());

    EXPECT_EQ(status(), "비상 복구 완료: 화면 색감 1개, 모니터 밝기 2개 요청 · 자동 효과 꺼짐 · 임시 비교 복구 "
                        "재시도 필요 · Left 화면 색감 복구 실패");
    EXPECT_EQ(newestJournalEntry().status, RecoveryJournalStatus::partial);
    ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
    // Only Right's colour was changed, so only Right can be undone. Left is not among the prompt's
    // targets although its brightness was requested.
    EXPECT_EQ(store->state().recentChangeRecoveryPrompt.value()->targets.size(), 1U);
}

TEST_F(EmergencyRecoveryTest, UndoBringsBackOnlyTheColourSavedBefore) {
    startAll();
    ASSERT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());
    // The built-in display's brightness write is let through before the counts are taken.
    // Otherwise it would run during the undo and look like a write the undo had made.
    queue->runUntilIdle();
    const auto promptID = store->state().recentChangeRecoveryPrompt.value()->id;
    const auto brightnessWrites = brightnessController->writes().size();
    const auto ddcWrites = ddcWriteQueue->submissions().size();

    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID));
    queue->runUntilIdle();

    const auto& saved = store->state().colorAdjustments.value();
    EXPECT_EQ(saved.at(key(left)), rescueWarmAdjustment());
    EXPECT_FALSE(saved.contains(key(right))) << "nothing was saved before, so nothing is saved now";
    EXPECT_FALSE(saved.contains(key(builtIn)));
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(key(left)), rescueWarmAdjustment());
    // Undo leaves brightness where the recovery put it and sends nothing to any display's
    // backlight. The automatic effects also stay off until they are switched on again.
    EXPECT_EQ(brightnessController->writes().size(), brightnessWrites);
    EXPECT_EQ(ddcWriteQueue->submissions().size(), ddcWrites);
    EXPECT_FALSE(store->state().autoApplyEnabled.value());
    EXPECT_FALSE(preferencesStore->stored.profileSchedules.front().isEnabled);
}

// A save that cannot take the lock is not hidden behind the outcome, and nothing is lost: the
// next save carries the recovery.
TEST_F(EmergencyRecoveryTest, AFailedSaveStaysVisibleAndTheNextSaveCarriesTheRecovery) {
    start({left});
    // Refusal starts after start-up, so it hits the recovery's own save. The run still returns
    // true because the screen itself was recovered.
    preferencesStore->refuseMutations = true;

    EXPECT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());

    EXPECT_EQ(status(), "비상 복구 완료: 화면 색감 1개, 모니터 밝기 1개 요청 · 자동 효과 꺼짐 · 설정 저장 잠금을 얻지 "
                        "못해 변경 내용을 저장하지 않았습니다.");
    // For the moment the two sides differ: the store already has the effects off while the saved
    // preferences still have them on.
    EXPECT_TRUE(preferencesStore->stored.autoApplyEnabled);
    EXPECT_FALSE(store->state().autoApplyEnabled.value());

    preferencesStore->refuseMutations = false;
    ASSERT_TRUE(store->savePreferences());
    EXPECT_FALSE(preferencesStore->stored.autoApplyEnabled);
    EXPECT_FALSE(preferencesStore->stored.profileSchedules.front().isEnabled);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(key(left)), ColorAdjustment());
}

// One monitor that never answers costs only its own time-out: the other monitor's write comes
// back and frees it, the hanging one refuses other writes until its result arrives, and the
// failure names the monitor that was not reached.
TEST_F(EmergencyRecoveryTest, AHangingMonitorHoldsUpOnlyItselfAndIsNamedWhenItFails) {
    startAll();
    ASSERT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());
    ASSERT_EQ(ddcWriteQueue->submissions().size(), 2U);

    // Right answers; Left hangs.
    ddcWriteQueue->answerApplied(1, 128, 255);
    queue->runUntilIdle();
    EXPECT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, std::uint16_t{200}, rescueRightID,
                                                       DDCWriteRequestKind::sliderFinalValue));
    EXPECT_FALSE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, std::uint16_t{70}, rescueLeftID,
                                                        DDCWriteRequestKind::sliderFinalValue));
    EXPECT_EQ(status(), "비상 복구를 적용 중입니다. 완료된 뒤 다시 시도하세요.");

    // Passing time alone does not release Left. Its write ends when the queue reports a result,
    // here a failure in the time-out category.
    queue->advance(5);
    ddcWriteQueue->answerFailed(0, "응답 시간 초과", DDCWriteFailureCategory::timeout);
    queue->runUntilIdle();
    EXPECT_EQ(status(), store->displayLabel(left) + " 모니터 밝기 복구 실패: 응답 시간 초과");
    const auto leftStatus =
        store->state().ddcWriteStatuses.value().at(DDCWriteKey{rescueLeftID, DDCVCPCode::brightness});
    EXPECT_EQ(leftStatus.phase, DDCWriteStatusPhase::failed);
    // Once the write is over, Left takes writes again.
    EXPECT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, std::uint16_t{70}, rescueLeftID,
                                                       DDCWriteRequestKind::sliderFinalValue));
}

TEST_F(EmergencyRecoveryTest, ABuiltInBrightnessFailureNamesTheDisplay) {
    start({builtIn});
    // The failure is planted for the later write. The recovery itself still returns true, because
    // it has only handed the request over at that point.
    brightnessController->failures.emplace(rescueBuiltInID, DisplayControlError::brightnessUnsupported());
    ASSERT_TRUE(store->emergencyRecovery().recoverDisplaysToSafeState());
    const auto journalEntries = store->state().recoveryJournal.value().entries;

    // The failed result arrives here, after the journal entry was written. It replaces the status
    // line, which names the display and the reason.
    queue->runUntilIdle();

    EXPECT_EQ(status(), store->displayLabel(builtIn) +
                            " 모니터 밝기 복구 실패: " + DisplayControlError::brightnessUnsupported().description());
    EXPECT_EQ(store->state().recoveryJournal.value().entries, journalEntries) << "the journal entry stays as written";
}

} // namespace
} // namespace ulvo::test
