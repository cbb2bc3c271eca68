/*
 * Sends brightness key presses through a display store and checks what comes out: writes to the
 * built-in panel, writes queued for an external monitor, and the feedback shown. Presses on one
 * display are gathered for 32 ms and then become one write, so the tests step the main queue and
 * the background executor by hand to stop before, at and after that moment. Preferences and
 * displays must be in place before the store is made, and a probe's automatic answer before the
 * probe starts. The base fixture leaves the monitor unprobed; derived ones probe it, check that
 * panel readings can be replaced, or add a look-alike monitor. The parameterized suite runs one
 * failure sequence for three kinds of key.
 */
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

using BrightnessKey = BrightnessHotKeyDirection;
using BrightnessKeyOutcome = BrightnessHotKeyFeedback::Outcome;

// The built-in panel (1, brightness 0.30) and an external monitor to its right (2).
constexpr DisplayPoint brightnessKeysOnPanel{100, 100};
// The monitor spans x from 1512 up to 4072, so 2000 falls on it and 100 falls to its left, on the
// panel.
constexpr DisplayPoint brightnessKeysOnStudio{2000, 100};

class MediaKeyBrightnessTest : public DisplayStoreFixture {
protected:
    // Empty until makeReadyStore runs, so that a fixture can fill in preferences and displays
    // first.
    std::shared_ptr<DisplayStore> store;
    // The other keys that write monitors, off unless a test sets them in its constructor.
    bool volumeKeysEnabled = false;
    // SetUp copies both flags into the stored preferences before the store is made. Setting one in
    // a test body would come too late to have an effect.
    bool brightnessHotKeysEnabled = false;

    void SetUp() override {
        auto builtIn = builtInDisplay(1);
        builtIn.hardwareBrightness = 0.30;
        // The controller starts at the same 0.30 as the display entry, so both sources of the
        // panel's level agree before the first press.
        brightnessController->levels[1] = 0.30;
        displayManager->displays = {builtIn, externalDisplay(2, "Studio", 77, {1512, 0, 2560, 1440})};
        preferencesStore->stored.language = Language::english;
        preferencesStore->stored.mediaKeyBrightnessEnabled = true;
        preferencesStore->stored.mediaKeyVolumeEnabled = volumeKeysEnabled;
        preferencesStore->stored.brightnessHotKeysEnabled = brightnessHotKeysEnabled;
        makeReadyStore();
    }

    // The store with interception running. Skips when the display list never arrives: key
    // handling acts only on the displays a refresh published.
    void makeReadyStore() {
        // The background work runs first and the main queue second, so that results handed back to
        // the main queue are in the store's state before the checks below.
        store = makeStore();
        backgroundExecutor->runAll();
        queue->runUntilIdle();
        ASSERT_EQ(store->state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::ready);
        // ASSERT and GTEST_SKIP return from this function only. A fixture that goes on after
        // calling it has to look at IsSkipped and HasFatalFailure itself.
        if (store->state().displays.value().size() != displayManager->displays.size())
            GTEST_SKIP() << "needs the display refresh facet";
    }

    // Gives nullopt both for a display that is not listed and for one without a reading. Comparing
    // the result with a number is then simply unequal, with no need to unwrap it first.
    std::optional<double> reading(DisplayID displayID) const {
        for (const auto& display : store->state().displays.value())
            if (display.id == displayID) return display.hardwareBrightness;
        return std::nullopt;
    }

    // The cursor moves first because the display under it is the one the key acts on. The queue is
    // not run here, so the presses stay pending until the test steps it, and repeated calls can
    // add to the same burst.
    void press(BrightnessKey direction, DisplayPoint where, int times = 1) {
        cursorLocationProvider->moveTo(where);
        for (int press = 0; press < times; ++press)
            EXPECT_TRUE(mediaKeyInterceptor->press(direction)) << "the key is taken";
    }

    // Returned by value, so a result kept from before a press can be compared with the feedback
    // after it.
    std::optional<BrightnessHotKeyFeedback> feedback() const { return store->state().brightnessHotKeyFeedback.value(); }
};

// The panel's brightness goes through the store's native brightness writes.
class MediaKeyNativeBrightnessTest : public MediaKeyBrightnessTest {
protected:
    // Skips unless built-in brightness readings can be replaced (the brightness facet).
    void SetUp() override {
        MediaKeyBrightnessTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Writes a value that differs from the starting one and looks for it in the published
        // state. 0.30 is put back afterwards because the tests calculate their expected levels
        // from it.
        store->displayBrightness().replaceDisplayHardwareBrightness(1, 0.31);
        if (reading(1) != 0.31) GTEST_SKIP() << "needs the brightness facet";
        store->displayBrightness().replaceDisplayHardwareBrightness(1, 0.30);
    }
};

// The monitor's brightness goes over DDC, once this run's probe has shown it answers.
class MediaKeyDDCBrightnessTest : public MediaKeyBrightnessTest {
protected:
    // Skips unless the store can probe the monitor (the DDC facet).
    void SetUp() override {
        MediaKeyBrightnessTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The answer has to be installed before the probe starts. It leaves the monitor known at
        // 50 of 100, the value the tests count from.
        answerProbesWithBrightness(50);
        store->monitorControls().probeDDC(2);
        backgroundExecutor->runAll();
        queue->advance(0.1);
        // A second pass picks up background work that the 0.1 s step on the main queue may have
        // started.
        backgroundExecutor->runAll();
        queue->runUntilIdle();
        if (!store->state().ddcSnapshots.value().contains(2)) GTEST_SKIP() << "needs the DDC probe facet";
    }

    // The maximum is 100, so a raw value and its percentage are the same number: raw 56 is shown
    // as 56%.
    void answerProbesWithBrightness(std::uint16_t current) {
        DDCSnapshot answer;
        answer.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, current, 100};
        ddcController->answerProbesAtOnce(answer);
    }

    // Also checks as it collects: a submission for another display, another control or another
    // kind of request fails the test, although the values are still gathered to the end.
    std::vector<std::uint16_t> brightnessWrites() const {
        std::vector<std::uint16_t> values;
        for (const auto& submission : ddcWriteQueue->submissions()) {
            EXPECT_EQ(submission.request.key, (DDCWriteKey{2, DDCVCPCode::brightness}));
            EXPECT_EQ(submission.request.kind, DDCWriteRequestKind::brightnessHotKey);
            values.push_back(submission.request.rawValue);
        }
        return values;
    }
};

// Each press is worth 2 points here, so three presses from 50 give 50 + 3 * 2 = 56. The first
// runUntilIdle does not move the clock, which shows that the write waits for the time to pass and
// not just for the next queue turn.
TEST_F(MediaKeyDDCBrightnessTest, ABurstOfPressesBecomesOneMonitorWrite) {
    press(BrightnessKey::up, brightnessKeysOnStudio, 3);
    queue->runUntilIdle();
    EXPECT_TRUE(brightnessWrites().empty()) << "the burst is gathered for 32 ms";
    queue->advance(0.032);
    queue->runUntilIdle();
    EXPECT_EQ(brightnessWrites(), (std::vector<std::uint16_t>{56}));
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->percentText, "56%");
    // The two counts differ on purpose: three presses were taken, but the monitor was asked once.
    EXPECT_EQ(feedback()->detail.english,
              "Brightness increased · 3 brightness key presses applied · 1 monitor brightness request");
    EXPECT_EQ(feedback()->detail.korean, "밝게 조절됨 · 밝기 키 입력 3회 반영 · 모니터 밝기 요청 1개")
        << "kept in both languages for the banner that outlives a change of language";
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::applied);
}

// Covers presses that arrive while write 0 has no answer. Three bursts of two presses are held and
// add up to 6 * 2 = 12 points, which go out together on top of 56 as 68.
TEST_F(MediaKeyDDCBrightnessTest, PressesWaitForTheWriteInFlightAndThenGoOutAsOne) {
    press(BrightnessKey::up, brightnessKeysOnStudio, 3);
    queue->advance(0.032);
    ASSERT_EQ(brightnessWrites().size(), 1u);

    // The monitor is busy with that write: later presses are held, however long it takes.
    for (int burst = 0; burst < 3; ++burst) {
        press(BrightnessKey::up, brightnessKeysOnStudio, 2);
        // 50 ms is longer than the 32 ms gathering time, so each burst would have gone out by now
        // if the write in flight did not hold it back.
        queue->advance(0.05);
    }
    EXPECT_EQ(brightnessWrites().size(), 1u);

    // Settling the write does not release the held presses at once. A further 32 ms passes first,
    // so the count is checked on both sides of it.
    ddcWriteQueue->answerApplied(0, 56, 100);
    queue->runUntilIdle();
    EXPECT_EQ(brightnessWrites().size(), 1u) << "32 ms after the write settled";
    queue->advance(0.032);
    queue->runUntilIdle();
    // Six more presses on top of the 56 being written.
    EXPECT_EQ(brightnessWrites(), (std::vector<std::uint16_t>{56, 68}));
}

TEST_F(MediaKeyDDCBrightnessTest, ADownPressNearTheBottomStopsAtTheFloor) {
    // The new probe replaces the 50 from SetUp with 2, below the lowest value a press writes.
    answerProbesWithBrightness(2);
    store->monitorControls().probeDDC(2);
    backgroundExecutor->runAll();
    queue->advance(0.1);
    press(BrightnessKey::down, brightnessKeysOnStudio);
    queue->advance(0.032);
    queue->runUntilIdle();
    ASSERT_FALSE(brightnessWrites().empty());
    // 2 - 2 = 0 is raised to the floor of 5. Since 5 is more than the 2 the monitor had, the
    // feedback says increased although the key was down: the wording follows the change in value,
    // not the key.
    EXPECT_EQ(brightnessWrites().back(), 5);
    EXPECT_EQ(feedback()->detail.english, "Brightness increased · 1 monitor brightness request");
}

// Helper processes that fail one after another (a write that stalls, the read that follows it,
// the check the next press starts) leave the monitor's value unknown for a while, never the keys
// dead: once nothing runs on the monitor any more, the next press checks it again and goes out on
// what the check reads. The brightness keys, the brightness hot keys and the sound keys all take
// that one path.
enum class FailingMonitorKey { brightnessKey, brightnessHotKey, volumeKey };

// One row of the suite: which key is pressed, whether the next check fails too, and the writes and
// messages expected. An empty message means that the feedback must stay as it was before the
// press.
struct HelperFailureRun {
    // Used as the test's name suffix, so it must be unique among the rows and made of letters and
    // digits.
    const char* name;
    FailingMonitorKey key;
    // The check the next press starts fails as well, and the press after it goes out.
    bool checkFailsToo;
    // What the first press writes from 50 of 100, and the last one from the 40 the check reads.
    std::uint16_t firstWrite;
    std::uint16_t lastWrite;
    // What a press says while the stalled write still holds the monitor, and after a check that
    // got no value (nothing for the sound keys, which end silently).
    std::optional<std::string> whileHeld;
    // Read only when checkFailsToo is set, so it is also empty in the brightness rows that skip
    // that step.
    std::optional<std::string> afterFailedCheck;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HelperFailureRun. Without it a failure would print the row as raw bytes.
void PrintTo(const HelperFailureRun& run, std::ostream* out) {
    *out << run.name;
}

class MediaKeyHelperFailureTest : public MediaKeyDDCBrightnessTest,
                                  public ::testing::WithParamInterface<HelperFailureRun> {
protected:
    // The parameter can already be read in the constructor, and the flags must be set here because
    // the base SetUp reads them when it makes the store.
    MediaKeyHelperFailureTest() {
        volumeKeysEnabled = GetParam().key == FailingMonitorKey::volumeKey;
        brightnessHotKeysEnabled = GetParam().key == FailingMonitorKey::brightnessHotKey;
    }

    void SetUp() override {
        MediaKeyDDCBrightnessTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || GetParam().key != FailingMonitorKey::volumeKey) return;
        // The monitor's check finds its volume, which the sound keys then take.
        answerProbesWith(DDCVCPCode::audioVolume, 50);
        // The probe in the base SetUp reported brightness alone. This second one adds a volume of
        // 50 of 100, so the sound keys start from the same number as the brightness keys.
        store->monitorControls().probeDDC(2);
        settle();
        ASSERT_TRUE(store->state().ddcSnapshots.value().at(2).values.contains(DDCVCPCode::audioVolume));
    }

    // The media brightness key and the brightness hot key share one control code; they differ in
    // step size and messages.
    DDCVCPCode code() const {
        return GetParam().key == FailingMonitorKey::volumeKey ? DDCVCPCode::audioVolume : DDCVCPCode::brightness;
    }

    void answerProbesWith(DDCVCPCode answered, std::uint16_t current) {
        DDCSnapshot answer;
        answer.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 50, 100};
        // Must come after the brightness line. When the answered code is brightness itself, this
        // replaces the 50, for example with 40; for volume, brightness stays at 50 beside it.
        answer.values[answered] = DDCControlValue{answered, current, 100};
        ddcController->answerProbesAtOnce(answer);
    }

    void pressUp() {
        switch (GetParam().key) {
        case FailingMonitorKey::brightnessKey: press(BrightnessKey::up, brightnessKeysOnStudio); break;
        case FailingMonitorKey::brightnessHotKey:
            cursorLocationProvider->moveTo(brightnessKeysOnStudio);
            // The hot key is handed straight to the store instead of passing through the
            // interceptor, so there is no "taken" result to check. Its scope is the display under
            // the cursor, which is why the cursor moves first.
            store->globalHotKeys().handleBrightnessAdjustment(BrightnessKey::up, BrightnessHotKeyScope::cursorDisplay);
            break;
        case FailingMonitorKey::volumeKey:
            cursorLocationProvider->moveTo(brightnessKeysOnStudio);
            EXPECT_TRUE(mediaKeyInterceptor->press(VolumeMediaKeyAction::up)) << "the key is taken";
            break;
        }
    }

    // What the key wrote to the monitor, in order.
    std::vector<std::uint16_t> keyWrites() const {
        std::vector<std::uint16_t> values;
        for (const auto& submission : ddcWriteQueue->submissions()) {
            // The kind of request is left unchecked, unlike in brightnessWrites, because this
            // helper serves all three keys.
            EXPECT_EQ(submission.request.key, (DDCWriteKey{2, code()}));
            values.push_back(submission.request.rawValue);
        }
        return values;
    }

    // Carries one press all the way: pending background work, the 32 ms of gathering, a check of
    // the monitor that is answered at once, and the write that follows from its result.
    void settle() {
        backgroundExecutor->runAll();
        queue->advance(0.032);
        backgroundExecutor->runAll();
        queue->runUntilIdle();
    }
};

// The order matters: the first write times out, a press is refused while the monitor is held, the
// read fails, the hold is lifted, and only then does a press check the monitor again. Probe counts
// are taken just before each press, so each comparison covers that press alone.
TEST_P(MediaKeyHelperFailureTest, TheKeysWorkAgainOnceNothingRunsOnTheMonitor) {
    const auto& run = GetParam();
    // Keeps the wait for the monitor's release open until the test resolves it. Otherwise the held
    // state could be over before the second press tests it.
    ddcWriteQueue->holdUnblockWaits = true;
    pressUp();
    settle();
    ASSERT_EQ(keyWrites(), (std::vector<std::uint16_t>{run.firstWrite}));

    // The write's helper stalls and is ended; then the read after it fails too.
    ddcWriteQueue->answerFailed(0, "모니터 응답 시간이 초과되었습니다.", DDCWriteFailureCategory::timeout);
    queue->runUntilIdle();
    // Until nothing of the write can be on the wire, the monitor is held, and the keys say so.
    const auto feedbackWhileHeld = feedback();
    const auto probesWhileHeld = ddcController->probeCalls().size();
    pressUp();
    settle();
    if (run.whileHeld) {
        ASSERT_TRUE(feedback());
        EXPECT_EQ(feedback()->detail.english, *run.whileHeld);
    } else {
        EXPECT_EQ(feedback(), feedbackWhileHeld) << "the sound keys end silently";
    }
    EXPECT_EQ(keyWrites().size(), 1u);
    EXPECT_EQ(ddcController->probeCalls().size(), probesWhileHeld) << "nothing asks a monitor that is held";

    // The read after the write fails as well, so neither the value sent nor an older one can be
    // taken as the monitor's value. Resolving the wait then ends the hold, and the snapshot must
    // have lost the entry.
    ddcController->answer(code(), DDCControllerError::operationTimedOut());
    ASSERT_EQ(ddcWriteQueue->unblockWaits().size(), 1u);
    ddcWriteQueue->unblockWaits()[0].second.resolve(DDCDisplayUnblockResult::unblocked);
    queue->runUntilIdle();
    ASSERT_FALSE(store->state().ddcSnapshots.value().at(2).values.contains(code()))
        << "the monitor's value is not known after both failures";
    const auto probesBefore = ddcController->probeCalls().size();

    if (run.checkFailsToo) {
        DDCSnapshot unanswered;
        // The monitor's entry for this code is reported as unanswered and no value is given, so
        // the press has nothing to calculate from and must not write.
        unanswered.unsupported[code()] = "모니터 응답 시간이 초과되었습니다.";
        unanswered.lastError = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
        ddcController->answerProbesAtOnce(unanswered);
        const auto feedbackBefore = feedback();
        pressUp();
        settle();
        ASSERT_EQ(ddcController->probeCalls().size(), probesBefore + 1) << "the press checks the monitor again";
        // Brightness keys ask for brightness alone; the sound keys need a probe that is not
        // limited to it.
        EXPECT_EQ(ddcController->probeCalls().back().brightnessOnly, code() == DDCVCPCode::brightness);
        EXPECT_EQ(keyWrites().size(), 1u);
        if (run.afterFailedCheck) {
            ASSERT_TRUE(feedback());
            EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);
            EXPECT_EQ(feedback()->detail.english, *run.afterFailedCheck);
        } else {
            EXPECT_EQ(feedback(), feedbackBefore) << "the sound keys end silently";
        }
    }

    // 40 differs from both the original 50 and the value the failed write sent, so the last write
    // shows which one was used: from 40 a media key gives 42, while from 52 it would give 54.
    answerProbesWith(code(), 40);
    const auto probesBeforeLastPress = ddcController->probeCalls().size();
    pressUp();
    settle();
    EXPECT_EQ(ddcController->probeCalls().size(), probesBeforeLastPress + 1) << "the press checks the monitor again";
    EXPECT_EQ(keyWrites(), (std::vector<std::uint16_t>{run.firstWrite, run.lastWrite}));
    // The sound keys are silent when they fail, but a press that is carried out gives feedback for
    // them too.
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::applied);
    EXPECT_EQ(feedback()->percentText, std::to_string(run.lastWrite) + "%");
}

// The brightness keys tell a monitor that is held apart from one that was asked and gave no value,
// hence two texts.
const std::string helperFailureTookPriority =
    "The brightness input could not be applied because another monitor operation took priority.";
const std::string helperFailureNoBrightness = "The monitor did not respond to brightness control.";
// The hot keys use this one text both while the monitor is held and after a failed check, so in
// their rows it is the probe count that tells the two cases apart.
const std::string helperFailureCheckNeeded = "Studio: monitor brightness check needed";

// Each key has one row without the failed check and one with it. The media and sound keys move by
// 2 (50 to 52, 40 to 42), the brightness hot key by 5 (50 to 55, 40 to 45).
INSTANTIATE_TEST_SUITE_P(
    InARow, MediaKeyHelperFailureTest,
    ::testing::Values(HelperFailureRun{"StalledWriteThenFailedRead", FailingMonitorKey::brightnessKey, false, 52, 42,
                                       helperFailureTookPriority, std::nullopt},
                      HelperFailureRun{"StalledWriteFailedReadThenFailedCheck", FailingMonitorKey::brightnessKey, true,
                                       52, 42, helperFailureTookPriority, helperFailureNoBrightness},
                      HelperFailureRun{"HotKeyStalledWriteThenFailedRead", FailingMonitorKey::brightnessHotKey, false,
                                       55, 45, helperFailureCheckNeeded, std::nullopt},
                      HelperFailureRun{"HotKeyStalledWriteFailedReadThenFailedCheck",
                                       FailingMonitorKey::brightnessHotKey, true, 55, 45, helperFailureCheckNeeded,
                                       helperFailureCheckNeeded},
                      HelperFailureRun{"VolumeKeyStalledWriteThenFailedRead", FailingMonitorKey::volumeKey, false, 52,
                                       42, std::nullopt, std::nullopt},
                      HelperFailureRun{"VolumeKeyStalledWriteFailedReadThenFailedCheck", FailingMonitorKey::volumeKey,
                                       true, 52, 42, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<HelperFailureRun>& info) { return std::string(info.param.name); });

// Uses the base fixture because the monitor must not have been probed. Two presses start the probe
// and a third joins while it runs; the answer of 50 then gives 50 + 3 * 2 = 56 in one write.
TEST_F(MediaKeyBrightnessTest, PressesOnAMonitorNotYetProbedWaitForTheProbeAndGoOutAsOneWrite) {
    press(BrightnessKey::up, brightnessKeysOnStudio, 2);
    queue->advance(0.032);
    ASSERT_EQ(ddcController->probeCalls().size(), 1u) << "a brightness probe of the monitor";
    EXPECT_EQ(store->state().statusMessage.value(), "Brightness key received · checking monitor brightness…");
    press(BrightnessKey::up, brightnessKeysOnStudio);
    queue->advance(0.032);
    EXPECT_EQ(ddcController->probeCalls().size(), 1u) << "the presses join the probe under way";
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());

    DDCSnapshot answer;
    answer.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 50, 100};
    ASSERT_TRUE(ddcController->answerProbe(0, answer));
    backgroundExecutor->runAll();
    // The clock is not moved after the answer: the presses have already waited for the probe, so
    // the write goes out without another 32 ms.
    queue->runUntilIdle();
    ASSERT_EQ(ddcWriteQueue->submissions().size(), 1u);
    EXPECT_EQ(ddcWriteQueue->submissions()[0].request.rawValue, 56);
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->detail.english,
              "Brightness increased · 3 brightness key presses applied · 1 monitor brightness request");
    EXPECT_EQ(feedback()->detail.korean, "밝게 조절됨 · 밝기 키 입력 3회 반영 · 모니터 밝기 요청 1개")
        << "kept in both languages for the banner that outlives a change of language";
}

TEST_F(MediaKeyBrightnessTest, AMonitorWhoseProbeGaveNoBrightnessSaysSo) {
    press(BrightnessKey::up, brightnessKeysOnStudio);
    queue->advance(0.032);
    ASSERT_EQ(ddcController->probeCalls().size(), 1u);
    DDCSnapshot answer;
    // An error with no brightness value and no entry for it among the unsupported controls. The
    // failed check in MediaKeyHelperFailureTest does carry such an entry, and there the next press
    // probes again.
    answer.lastError = "no reply";
    ASSERT_TRUE(ddcController->answerProbe(0, answer));
    backgroundExecutor->runAll();
    queue->runUntilIdle();
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->detail.english, "The monitor did not respond to brightness control.");
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);

    // Probed in this run: later presses are refused without another probe, and nothing else runs
    // on the monitor, so they say it did not answer rather than that something took priority.
    press(BrightnessKey::up, brightnessKeysOnStudio);
    queue->advance(0.032);
    queue->runUntilIdle();
    EXPECT_EQ(ddcController->probeCalls().size(), 1u);
    EXPECT_EQ(feedback()->detail.english, "The monitor did not respond to brightness control.");
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);
}

// Each press moves the panel by 0.02, so two down presses take 0.30 to 0.26. The tolerance allows
// for rounding in the floating-point steps.
TEST_F(MediaKeyNativeBrightnessTest, TwoDownPressesOnThePanelWriteOnceAndShowTheNewLevelAtOnce) {
    press(BrightnessKey::down, brightnessKeysOnPanel, 2);
    queue->runUntilIdle();
    EXPECT_EQ(reading(1), 0.30) << "nothing happens before the burst is over";

    queue->advance(0.032);
    // Read before the queue is drained again, because the published level must already be the new
    // one when the gathering time ends.
    ASSERT_TRUE(reading(1).has_value());
    EXPECT_NEAR(*reading(1), 0.26, 1e-9);
    queue->runUntilIdle();

    const auto writes = brightnessController->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NEAR(writes[0].value, 0.26, 1e-9);
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::applied);
    EXPECT_EQ(feedback()->percentText, "26%");
    EXPECT_EQ(feedback()->detail.english, "Brightness decreased · 2 brightness key presses applied");
    // The status line and the banner must carry the same text.
    EXPECT_EQ(store->state().statusMessage.value(), feedback()->message());
}

TEST_F(MediaKeyNativeBrightnessTest, AFailedPanelWriteRestoresTheEarlierReading) {
    // Makes the controller refuse the write for display 1. The new level has to be taken back, and
    // with nothing applied there is no percentage to show.
    brightnessController->failures.emplace(1, DisplayControlError::brightnessUnsupported());
    press(BrightnessKey::down, brightnessKeysOnPanel, 2);
    queue->runUntilIdle();
    queue->advance(0.032);
    queue->runUntilIdle();
    EXPECT_EQ(reading(1), 0.30);
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);
    EXPECT_FALSE(feedback()->percentText.has_value());
}

// Four turns of 5 ms take 20 ms, so all 4 * 3 = 12 presses fall within one burst and give 0.30 +
// 0.24 = 0.54. One more press after that write makes 0.56.
TEST_F(MediaKeyNativeBrightnessTest, AHeldKeyBecomesOneWritePerBurst) {
    // Key repeats arrive in several main-queue turns within the 32 ms of one burst.
    for (int turn = 0; turn < 4; ++turn) {
        press(BrightnessKey::up, brightnessKeysOnPanel, 3);
        queue->advance(0.005);
    }
    queue->advance(0.032);
    queue->runUntilIdle();
    ASSERT_EQ(brightnessController->writes().size(), 1u);
    EXPECT_NEAR(brightnessController->writes()[0].value, 0.30 + 12 * 0.02, 1e-9);
    EXPECT_EQ(feedback()->detail.english, "Brightness increased · 12 brightness key presses applied");

    press(BrightnessKey::up, brightnessKeysOnPanel);
    queue->advance(0.032);
    queue->runUntilIdle();
    ASSERT_EQ(brightnessController->writes().size(), 2u);
    EXPECT_NEAR(brightnessController->writes()[1].value, 0.56, 1e-9) << "the next burst builds on the new level";
    // A single press leaves the count out of the text.
    EXPECT_EQ(feedback()->detail.english, "Brightness increased");
}

// Here the queue has delivered the presses, but their 32 ms are not over, so recovery has to drop
// bursts that are still being gathered. With two displays affected, the one notice carries a
// general name and no display ID.
TEST_F(MediaKeyNativeBrightnessTest, EmergencyRecoveryDropsPressesOfSeveralDisplaysWithOneNotice) {
    press(BrightnessKey::up, brightnessKeysOnPanel);
    press(BrightnessKey::down, brightnessKeysOnStudio);
    queue->runUntilIdle();

    store->mediaKeys().cancelDeferredDDCAdjustmentsForEmergencyRecovery();
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->displayName.english, "Multiple displays");
    EXPECT_FALSE(feedback()->displayID.has_value());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);
    EXPECT_EQ(feedback()->detail.english,
              "The brightness key press was skipped because emergency recovery took priority.");

    // One second is far beyond the gathering time, so a burst that survived the cancellation would
    // show up as a write.
    queue->advance(1);
    EXPECT_TRUE(brightnessController->writes().empty());
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
}

TEST_F(MediaKeyBrightnessTest, EmergencyRecoveryNamesTheOneDisplayWhoseKeysItDropped) {
    press(BrightnessKey::up, brightnessKeysOnStudio, 2); // still queued in the router
    store->mediaKeys().cancelDeferredDDCAdjustmentsForEmergencyRecovery();
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->displayName.english, "Studio");
    EXPECT_EQ(feedback()->displayID, DisplayID{2});
    // The delivery queued by the presses still runs after the cancellation. It must not write or
    // replace the notice.
    queue->runUntilIdle();
    EXPECT_EQ(feedback()->displayName.english, "Studio") << "the queued delivery found nothing left";
}

// Two monitors of one model side by side: the feedback names the one whose keys were pressed apart
// from the other, whether the presses were carried out or dropped while still queued.
class MediaKeyLookAlikeBrightnessTest : public MediaKeyBrightnessTest {
protected:
    // The right monitor starts at 1512 + 2560 = 4072, so this point is 100 inside its left edge.
    static constexpr DisplayPoint onRightStudio{4072 + 100, 100};

    // Replaces the base SetUp instead of extending it, because the second monitor has to be in the
    // list before the store is made.
    void SetUp() override {
        auto builtIn = builtInDisplay(1);
        builtIn.hardwareBrightness = 0.30;
        brightnessController->levels[1] = 0.30;
        auto left = externalDisplay(2, "Studio", 77, {1512, 0, 2560, 1440});
        left.connector = "DP-1";
        auto right = externalDisplay(3, "Studio", 78, {4072, 0, 2560, 1440});
        // Both monitors are called "Studio", so the connector is what the shown name uses to tell
        // them apart, as in "Studio (DP-2)".
        right.connector = "DP-2";
        displayManager->displays = {builtIn, left, right};
        preferencesStore->stored.language = Language::english;
        preferencesStore->stored.mediaKeyBrightnessEnabled = true;
        preferencesStore->stored.mediaKeyVolumeEnabled = false;
        makeReadyStore();
    }
};

TEST_F(MediaKeyLookAlikeBrightnessTest, TheFeedbackNamesTheMonitorApartFromItsLookAlike) {
    // Carried out, once the monitor's probe answers.
    press(BrightnessKey::up, onRightStudio);
    queue->advance(0.032);
    ASSERT_EQ(ddcController->probeCalls().size(), 1u);
    DDCSnapshot answer;
    answer.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 50, 100};
    ASSERT_TRUE(ddcController->answerProbe(0, answer));
    backgroundExecutor->runAll();
    queue->runUntilIdle();
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::applied);
    EXPECT_EQ(feedback()->displayName.english, "Studio (DP-2)");
    EXPECT_NE(store->state().statusMessage.value().find(": Studio (DP-2) "), std::string::npos)
        << store->state().statusMessage.value();

    // Dropped while still queued: the name the presses were taken under.
    press(BrightnessKey::up, onRightStudio);
    // The queue has not run since the press, so the notice has to take its name from what was
    // noted with the press itself.
    store->mediaKeys().cancelDeferredDDCAdjustmentsForEmergencyRecovery();
    ASSERT_TRUE(feedback());
    EXPECT_EQ(feedback()->outcome, BrightnessKeyOutcome::skipped);
    EXPECT_EQ(feedback()->displayName.english, "Studio (DP-2)");
    EXPECT_NE(store->state().statusMessage.value().find(": Studio (DP-2) "), std::string::npos)
        << store->state().statusMessage.value();
}

// Unlike emergency recovery, switching the keys off leaves no feedback. The presses are dropped
// before their burst could reach the monitor or start a probe that leads to a write.
TEST_F(MediaKeyBrightnessTest, SwitchingTheKeysOffDropsQueuedPressesSilently) {
    press(BrightnessKey::up, brightnessKeysOnStudio, 3);
    store->mediaKeys().setMediaKeyBrightnessEnabled(false);
    queue->advance(1);
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
    EXPECT_FALSE(feedback().has_value());
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::disabled);
    // Calls the interceptor directly because the press helper expects the key to be taken, and
    // here it must be let through.
    EXPECT_FALSE(mediaKeyInterceptor->press(BrightnessKey::up));
}

} // namespace
} // namespace ulvo::test
