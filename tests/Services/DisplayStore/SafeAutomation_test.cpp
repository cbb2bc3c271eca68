/*
 * Sends automation URLs and bus commands to a display store built over fakes and compares four
 * outcomes: the colours written, the adjustments saved, the status line and the recovery journal.
 * A test first puts its presets, scenes and switches into the fake preferences, then starts the
 * store, which finishes its start-up refresh before the first request. Requests are answered
 * synchronously, so results are read straight after the call. Time moves only where a test
 * advances the fixture clock, which matters because an identical URL sent again too soon is
 * treated as a repeat.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// Desk and Side are told apart by their serial numbers; the twins look alike.
DisplaySnapshot automationDesk() {
    // The display numbers matter as well: URLs below say display=4 for Desk and display=3 for the
    // second twin.
    return externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
}
DisplaySnapshot automationSide() {
    return externalDisplay(5, "Side", 778, {2560, 0, 2560, 1440});
}
DisplaySnapshot automationTwinA() {
    // Serial number 0 on both twins leaves them with one shared identity, so only the display
    // number separates them.
    return externalDisplay(2, "Twin", 0, {0, 0, 2560, 1440});
}
DisplaySnapshot automationTwinB() {
    return externalDisplay(3, "Twin", 0, {2560, 0, 2560, 1440});
}

// Throws on an unknown id, so a mistyped id fails the test at once. The reference points into the
// built-in list and relies on that list staying alive.
const DisplayPreset& automationBuiltInPreset(const std::string& id) {
    for (const auto& preset : DisplayPreset::builtIns()) {
        if (preset.id == id) return preset;
    }
    throw std::logic_error("no built-in preset " + id);
}

const DisplayScene& automationBuiltInScene(const std::string& id) {
    for (const auto& scene : DisplayScene::builtIns()) {
        if (scene.id == id) return scene;
    }
    throw std::logic_error("no built-in scene " + id);
}

// Both values differ from a default ColorAdjustment, so a display that received this colour cannot
// be confused with a neutral one.
ColorAdjustment automationWarm() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.4;
    adjustment.softwareBrightness = 0.9;
    return adjustment;
}

// The civil reading can be set back, as a user changing the system clock does; the monotonic
// reading follows the fixture's clock.
class WallClockSetBack final : public Clock {
public:
    // Keeps a reference, not a copy, so later advances of the base clock show through; the base
    // must therefore outlive this object.
    explicit WallClockSetBack(const ManualClock& base) : base_(base) {}
    // With setBack at one hour, a base reading of 12:00 comes out as 11:00, while monotonicNow()
    // is unaffected.
    Date now() const override { return base_.now() - setBack; }
    MonotonicInstant monotonicNow() const override { return base_.monotonicNow(); }
    std::chrono::seconds setBack{0};

private:
    const ManualClock& base_;
};

class SafeAutomationTest : public SceneStoreTest {
protected:
    // The fixture clock is a member of the base class and so already exists when this initialiser
    // binds to it.
    std::shared_ptr<WallClockSetBack> wallClock = std::make_shared<WallClockSetBack>(clock);

    // A Korean store with automation on (unless told otherwise), after its start-up refresh.
    void startAutomation(std::vector<DisplaySnapshot> displays, bool correction = true, bool automationOn = true) {
        displayManager->displays = std::move(displays);
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = correction;
        preferencesStore->stored.urlPresetAutomationEnabled = automationOn;
        auto withWallClock = dependencies();
        // Replaces the clock alone; the other dependencies stay the fixture's fakes, which the
        // tests inspect afterwards.
        withWallClock.clock = wallClock;
        store = DisplayStore::make(withWallClock);
        queue->runUntilIdle();
        finishFullRefreshes();
        // Colours written during start-up fall before this mark, so sceneWrites() reports only
        // what a request caused.
        sceneWritesAtStart = gammaController->writes().size();
    }
    using Writes = std::vector<std::pair<DisplayID, ColorAdjustment>>;

    // Nothing but software colour was touched.
    void expectOnlySoftwareColorWritten() const {
        EXPECT_TRUE(ddcWriteQueue->submissions().empty());
        EXPECT_TRUE(brightnessController->writes().empty());
        EXPECT_TRUE(colorProfileManager->changes().empty());
        EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    }
};

TEST_F(SafeAutomationTest, URLAppliesASafePresetToEveryVisibleDisplay) {
    startAutomation({automationDesk(), automationSide()});
    const auto& night = automationBuiltInPreset("night");
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));

    // The comparison covers order and count too: one write for each display, Desk first, and no
    // extra neutral or repeated write.
    EXPECT_EQ(sceneWrites(),
              (Writes{{automationDesk().id, night.adjustment}, {automationSide().id, night.adjustment}}));
    EXPECT_EQ(saved(automationDesk()), night.adjustment);
    EXPECT_EQ(stored(automationSide()), night.adjustment);
    EXPECT_EQ(status(), "자동화 프리셋 적용됨: 야간 (2개 디스플레이)");
    // A fatal check, because the lines after it index the journal and would read past the end of
    // an empty one.
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].actionTitle, "자동화 프리셋");
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
    EXPECT_EQ(journal()[0].summary, "자동화 프리셋 적용됨: 야간 (2개 디스플레이)");
    EXPECT_EQ(journal()[0].detail, "자동화 URL로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다.");
    EXPECT_EQ(journalDisplayIDs(journal()[0]), (std::vector<DisplayID>{automationDesk().id, automationSide().id}));
    // The change can be undone from the display's controls.
    const auto recovery = store->colorRecovery().recoverySnapshot(automationDesk().id);
    ASSERT_TRUE(recovery.has_value());
    EXPECT_TRUE(recovery->canUndo);
    expectOnlySoftwareColorWritten();
}

TEST_F(SafeAutomationTest, ARepeatWithinHalfASecondIsIgnoredAndALaterOneApplied) {
    startAutomation({automationDesk()});
    const std::string url = "ulvo://apply-safe-preset?preset=coding&display=4";
    // Fatal because the rest of the test measures from this dispatch; had it been refused, there
    // would be nothing to repeat.
    ASSERT_TRUE(store->safeAutomation().handleAutomationURL(url));
    const auto journalLength = journal().size();

    // At 0.2 seconds the repeat is refused, and it leaves neither a colour write nor a journal
    // entry behind.
    clock.advance(0.2);
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(status(), "중복 자동화 URL을 무시했습니다");
    EXPECT_EQ(sceneWrites().size(), 1u);
    EXPECT_EQ(journal().size(), journalLength);

    // The window runs from the recorded dispatch, not from the ignored repeat.
    clock.advance(0.3);
    // 0.2 + 0.3 = 0.5 seconds after the first dispatch, so the limit itself lies outside the
    // window. Had the ignored repeat restarted the window, only 0.3 seconds would have passed and
    // this call would be refused.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(sceneWrites().size(), 2u);
    EXPECT_EQ(status(), "자동화 프리셋 적용됨: 코딩 (1개 디스플레이)");
}

TEST_F(SafeAutomationTest, AWallClockSetBackDoesNotBlockTheNextURL) {
    startAutomation({automationDesk()});
    const std::string url = "ulvo://apply-safe-preset?preset=coding&display=4";
    ASSERT_TRUE(store->safeAutomation().handleAutomationURL(url));
    // After the hour back and the second forward, civil time stands 3599 seconds before the first
    // dispatch. Measured on that clock the elapsed time would be negative, and the URL would look
    // like a repeat for about an hour. The monotonic clock shows one second, past the window.
    wallClock->setBack = std::chrono::hours(1);
    clock.advance(1);
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(sceneWrites().size(), 2u);
}

TEST_F(SafeAutomationTest, WithAutomationOffNothingIsAppliedAndTheRefusalIsNotRecorded) {
    startAutomation({automationDesk()}, true, false);
    const std::string url = "ulvo://apply-safe-scene?scene=work&scope=all-visible";
    const std::string refusal =
        "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 적용합니다.";
    // Copies the entries themselves, so the later comparison also catches an entry that was
    // replaced while the length stayed the same.
    const auto journalBefore = journal();
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(status(), refusal);
    // Sent again at once, it is refused again rather than called a repeat.
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(status(), refusal);

    // A bus command meets the same switch as a URL, with the same text, now in the returned result
    // as well as the status line.
    const auto result = store->safeAutomation().performSafeAutomation(
        SafeAutomationCommand::preset("night", AutomationTarget::allVisible(), SafeAutomationSource::busCall));
    EXPECT_EQ(result, (SafeAutomationResult{false, false, refusal}));
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_FALSE(saved(automationDesk()).has_value());
    EXPECT_EQ(journal(), journalBefore);

    // Opening and diagnostics are not subject to the switch; a repeat of them is ignored.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://open"));
    EXPECT_EQ(status(), "Ulvo 자동화 URL을 받았습니다");
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL("ulvo://open"));
    EXPECT_EQ(status(), "중복 자동화 URL을 무시했습니다");
    // The test has not moved the clock since the open request, yet this one is accepted because it
    // is a different request. It also shows that a second scheme and the form without slashes are
    // understood.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("quillane:diagnostics"));
    EXPECT_EQ(status(), "진단 자동화 URL을 받았습니다. 설정 > 지원에서 리포트 미리보기를 확인하세요");
}

TEST_F(SafeAutomationTest, LookupFailuresChangeNothing) {
    // The two names differ only in case, so the query "evening" matches both and must be reported
    // as ambiguous, with the ids that would settle it.
    const DisplayPreset eveningA{"custom-1", "Evening", automationWarm(), DisplayPreset::Kind::custom};
    const DisplayPreset eveningB{"custom-2", "EVENING", automationWarm(), DisplayPreset::Kind::custom};
    preferencesStore->stored.customPresets = {eveningA, eveningB};
    // A work mode with a value only for a display that is not connected.
    DisplayScene elsewhere;
    elsewhere.id = "custom-elsewhere";
    elsewhere.name = "Elsewhere";
    // This key belongs to none of the connected displays and the scene has no fallback colour, so
    // the scene is found but has nothing to apply.
    elsewhere.softwareAdjustmentsByDisplayIdentity["vendor-9-model-9-serial-9-external"] = automationWarm();
    preferencesStore->stored.customScenes = {elsewhere};
    startAutomation({automationDesk(), automationTwinA(), automationTwinB()});
    // Taken from the first twin but equal for both, which makes a request by identity ambiguous;
    // the expected text lists Twin #2 and Twin #3 with this same value.
    const std::string twinIdentity = DisplayIdentity::of(automationTwinA()).rawValue;

    struct LookupFailureCase {
        std::string url;
        std::string status;
    };
    // In the first case %20Dusk%20 decodes to Dusk with a space on either side, and the status
    // shows it trimmed. The last two cases reach the same scene, once by name and once by id, and
    // the wording depends on whether one display or all visible ones were asked for.
    const std::vector<LookupFailureCase> cases{
        {"ulvo://apply-safe-preset?preset=%20Dusk%20&display=4", "자동화 프리셋을 찾지 못했습니다: Dusk"},
        // The preset is looked up before the display.
        {"ulvo://apply-safe-preset?preset=Dusk&display=99", "자동화 프리셋을 찾지 못했습니다: Dusk"},
        {"ulvo://apply-safe-preset?preset=evening&scope=all-visible",
         "자동화 프리셋 이름이 중복됩니다. id를 사용하세요: Evening (custom-1), EVENING (custom-2)"},
        // A number that no display has falls back to identities and matches none.
        {"ulvo://apply-safe-preset?preset=night&display=99", "자동화 디스플레이를 찾지 못했습니다: 99"},
        {"ulvo://apply-safe-preset?preset=night&display=" + twinIdentity,
         "자동화 디스플레이 식별자가 중복됩니다. display id를 사용하세요: Twin (#2) (" + twinIdentity +
             "), Twin (#3) (" + twinIdentity + ")"},
        {"ulvo://apply-safe-scene?scene=Gaming&scope=all-visible", "자동화 작업 모드를 찾지 못했습니다: Gaming"},
        {"ulvo://apply-safe-scene?scene=elsewhere&display=4",
         "이 디스플레이에 적용할 자동화 작업 모드 색상값이 없습니다"},
        {"ulvo://apply-safe-scene?scene=custom-elsewhere&scope=all-visible",
         "연결된 디스플레이에 적용할 자동화 작업 모드 색상값이 없습니다: Elsewhere"},
    };
    const auto journalBefore = journal();
    // The clock stands still throughout the loop. No two of these URLs are equal, so none of the
    // expected texts can be displaced by the one for repeats.
    for (const auto& testCase : cases) {
        EXPECT_FALSE(store->safeAutomation().handleAutomationURL(testCase.url)) << testCase.url;
        EXPECT_EQ(status(), testCase.status) << testCase.url;
    }
    // A shortcut's query is named as it was received.
    EXPECT_EQ(store->safeAutomation().performSafeAutomation(SafeAutomationCommand::preset(
                  " Dusk\n", AutomationTarget::allVisible(), SafeAutomationSource::busCall)),
              (SafeAutomationResult{false, false, "자동화 프리셋을 찾지 못했습니다:  Dusk\n"}));
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_EQ(journal(), journalBefore);
    EXPECT_TRUE(store->state().colorAdjustments.value().empty());
}

// Both requests are otherwise valid, with a built-in preset and a built-in scene, so the empty
// display list is the only reason left to refuse. The two kinds share one text.
TEST_F(SafeAutomationTest, WithoutDisplaysThereIsNothingToAutomate) {
    startAutomation({});
    EXPECT_FALSE(
        store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));
    EXPECT_EQ(status(), "자동화할 활성 디스플레이가 없습니다");
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-scene?scene=work&scope=all-visible"));
    EXPECT_EQ(status(), "자동화할 활성 디스플레이가 없습니다");
    EXPECT_TRUE(sceneWrites().empty());
}

// The query "night" equals the id of a built-in preset and the name of a custom one. The id match
// decides, so the request is neither ambiguous nor given the custom colour.
TEST_F(SafeAutomationTest, ABuiltInIdWinsOverACustomPresetOfThatName) {
    preferencesStore->stored.customPresets = {
        DisplayPreset{"custom-night", "night", automationWarm(), DisplayPreset::Kind::custom}};
    startAutomation({automationDesk()});
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&display=4"));
    EXPECT_EQ(saved(automationDesk()), automationBuiltInPreset("night").adjustment);
}

TEST_F(SafeAutomationTest, MalformedURLsAreRefusedWithTheirTexts) {
    startAutomation({automationDesk()});
    struct MalformedCase {
        std::string url;
        std::string status;
    };
    // The sequence %E0%A4 consists of valid escapes, but E0 opens a three-byte UTF-8 character and
    // the third byte is absent. %G1 fails earlier, since G is not a hexadecimal digit. The
    // 5000-character name is well formed and is refused purely for the URL's length.
    const std::vector<MalformedCase> cases{
        {"https://apply-safe-preset?preset=night&scope=all-visible",
         "자동화 URL 오류: 지원하지 않는 URL 스킴입니다: https"},
        {"ulvo://apply-safe-preset", "자동화 URL 오류: 적용할 프리셋을 지정하세요."},
        {"ulvo://apply-safe-scene?scene=work",
         "자동화 URL 오류: URL 자동화는 display 또는 scope=all-visible을 명시해야 합니다."},
        {"ulvo://apply-safe-preset?preset=%E0%A4&scope=all-visible",
         "자동화 URL 오류: 자동화 URL 형식이 올바르지 않습니다."},
        {"ulvo://apply-safe-preset?preset=%G1&scope=all-visible",
         "자동화 URL 오류: 자동화 URL 형식이 올바르지 않습니다."},
        {"ulvo://apply-safe-preset?preset=" + std::string(5000, 'x') + "&scope=all-visible",
         "자동화 URL 오류: 자동화 URL이 너무 깁니다."},
    };
    for (const auto& testCase : cases) {
        EXPECT_FALSE(store->safeAutomation().handleAutomationURL(testCase.url));
        EXPECT_EQ(status(), testCase.status);
    }
    EXPECT_TRUE(sceneWrites().empty());
}

TEST_F(SafeAutomationTest, ASceneWithMonitorStepsAppliesOnlyItsColourAndSaysSo) {
    DisplayScene scene;
    scene.id = "custom-scene";
    scene.name = "Editing";
    // With no per-display values set, this fallback is the colour both displays receive.
    scene.fallbackAdjustment = automationWarm();
    DisplaySceneHardwareAction brightness;
    brightness.id = "step";
    // The step targets Desk, which is connected, so the absence of a brightness write cannot be
    // put down to a missing display.
    brightness.targetDisplayIdentityRawValue = DisplayIdentity::of(automationDesk()).rawValue;
    brightness.normalizedValue = 0.2;
    scene.hardwareActions.push_back(brightness);
    preferencesStore->stored.customScenes = {scene};
    startAutomation({automationDesk(), automationSide()});

    // The request still succeeds although the monitor step is left out; the last part of the
    // status tells the user so.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-scene?scene=editing&scope=all-visible"));
    EXPECT_EQ(sceneWrites(),
              (Writes{{automationDesk().id, automationWarm()}, {automationSide().id, automationWarm()}}));
    EXPECT_EQ(status(), "자동화 작업 모드 적용됨: Editing (2개 디스플레이) · 모니터 자체 설정 변경은 자동 적용하지 "
                        "않았습니다");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].actionTitle, "자동화 작업 모드");
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
    expectOnlySoftwareColorWritten();
}

TEST_F(SafeAutomationTest, LookAlikesAreLeftAloneUnlessNamedExplicitly) {
    startAutomation({automationTwinA(), automationTwinB()});
    // A scene for all visible displays skips displays that share an identity. Here that covers
    // both of them, so nothing remains to write and the request fails.
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-scene?scene=work&scope=all-visible"));
    EXPECT_EQ(status(), "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다");
    EXPECT_TRUE(sceneWrites().empty());

    // Named by number, a look-alike is written like any other display.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-scene?scene=work&display=3"));
    // Only the second twin is written. The dereference relies on the built-in work scene having a
    // fallback colour.
    EXPECT_EQ(sceneWrites(), (Writes{{automationTwinB().id, *automationBuiltInScene("work").fallbackAdjustment}}));
    EXPECT_EQ(status(), "자동화 작업 모드 적용됨: 업무 (1개 디스플레이)");
}

TEST_F(SafeAutomationTest, APartialFailureIsReportedJournaledAndRecorded) {
    startAutomation({automationDesk(), automationSide()});
    // The fake now refuses writes to Side with code 1001, the code the journal detail must quote.
    // Desk still accepts its write.
    gammaController->refusing[automationSide().id] = 1001;
    const std::string url = "ulvo://apply-safe-preset?preset=movie&scope=all-visible";
    // The answer is false although Desk changed: one failed display is enough for the caller to be
    // told that the request failed.
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL(url));
    // The answer a URL or D-Bus caller gets names the failed display; its reason is journalled.
    EXPECT_EQ(status(), "일부 자동화 프리셋 적용 실패: Side");
    // Saving follows the outcome on each display, so a colour that never reached Side is not
    // stored for it either.
    EXPECT_EQ(saved(automationDesk()), automationBuiltInPreset("movie").adjustment);
    // The display whose write failed keeps what it had.
    EXPECT_FALSE(saved(automationSide()).has_value());
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journal()[0].detail, "가능한 화면에는 프리셋을 적용했고 일부 화면은 실패했습니다.\nSide: 화면 설정을 "
                                   "변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
    EXPECT_EQ(journalDisplayIDs(journal()[0]), (std::vector<DisplayID>{automationDesk().id, automationSide().id}));
    // It changed a display, so a repeat delivery does not write Desk twice.
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL(url));
    EXPECT_EQ(status(), "중복 자동화 URL을 무시했습니다");

    // Nothing written: blocked, and not recorded.
    gammaController->refusing[automationDesk().id] = 1002;
    const auto result = store->safeAutomation().performSafeAutomation(
        SafeAutomationCommand::scene("night", AutomationTarget::allVisible(), SafeAutomationSource::busCall));
    EXPECT_EQ(result, (SafeAutomationResult{false, false, "자동화 작업 모드 적용 실패: Desk, Side"}));
    // Index 0 now holds the new blocked entry in place of the partial one read above, so the
    // journal lists its newest entry first.
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    // Both reasons appear, one line per display with its own code, while the status text gives
    // only the display names.
    EXPECT_EQ(journal()[0].detail, "D-Bus 요청 작업 모드를 적용할 수 없어 변경하지 않았습니다.\n"
                                   "Desk: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1002)\n"
                                   "Side: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
    EXPECT_EQ(journalDisplayIDs(journal()[0]), (std::vector<DisplayID>{automationDesk().id, automationSide().id}));
}

// A URL of the interface's own start arrives once the displays are known, while the start-up
// refresh may still be writing the saved colours. Refused (the settings could not be saved), the
// refusal is what the status line keeps: the saved colours written after it are routine, and a
// notice that they were applied must not read as the URL's answer. The next request's answer
// replaces it as usual.
TEST_F(SafeAutomationTest, ARefusalAtStartIsNotHiddenByTheSavedColoursAppliedAfterIt) {
    displayManager->displays = {automationDesk()};
    preferencesStore->stored.language = Language::korean;
    preferencesStore->stored.softwareColorCorrectionEnabled = true;
    preferencesStore->stored.urlPresetAutomationEnabled = true;
    // Saved colours are keyed by display identity, not display number. This entry is what the full
    // refresh will write later.
    preferencesStore->stored.displayAdjustments[DisplayIdentity::of(automationDesk()).rawValue] = automationWarm();
    // Built by hand because startAutomation() also finishes the full refresh, and the URL has to
    // arrive before that.
    store = makeStore();
    queue->runUntilIdle();
    // The lightweight phase has published the displays; the full phase, which writes the saved
    // colours, has not answered yet.
    editableState(*store).displays = {automationDesk()};
    // From here the fake refuses to reserve a save and gives the words below as its reason,
    // standing in for a settings file locked by another process.
    preferencesStore->refuseReservations = true;
    preferencesStore->refusalWords = "Cannot take the lock file /defaults/ulvo-preferences.lock.";

    EXPECT_FALSE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));
    const auto refusal = status();
    EXPECT_NE(refusal.find("설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다"), std::string::npos) << refusal;

    finishFullRefreshes();
    // Reads the controller's own list, since this test never sets the start-up mark that
    // sceneWrites() depends on.
    EXPECT_EQ(gammaController->writes().back(), (std::pair{automationDesk().id, automationWarm()}))
        << "the saved colour is still written";
    EXPECT_EQ(status(), refusal);

    // The user's next request speaks for itself, and routine notices follow it again.
    preferencesStore->refuseReservations = false;
    // This is the same URL as the refused one, and the test moves no clock in between. It goes
    // through because a refused request is not remembered as a dispatch.
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));
    EXPECT_EQ(status(), "자동화 프리셋 적용됨: 야간 (1개 디스플레이)");
}

TEST_F(SafeAutomationTest, WithSoftwareColourOffThePresetIsSavedAndTheScreenStaysNeutral) {
    startAutomation({automationDesk()}, false);
    const auto& night = automationBuiltInPreset("night");
    EXPECT_TRUE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=Night&display=4"));
    // With correction off the screen still gets one write, the neutral default colour, while the
    // requested preset goes to the stored settings alone.
    EXPECT_EQ(sceneWrites(), (Writes{{automationDesk().id, ColorAdjustment()}}));
    EXPECT_EQ(stored(automationDesk()), night.adjustment);
    EXPECT_EQ(status(), "자동화 프리셋 저장됨: 야간 (1개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함");
    ASSERT_FALSE(journal().empty());
    // Saving alone counts as applied in the journal; the detail text carries the difference.
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::applied);
    EXPECT_EQ(journal()[0].detail, "자동화 URL로 요청한 프리셋은 저장했고, 조정한 색감 적용이 꺼져 있어 현재 화면은 "
                                   "원래 색으로 유지했습니다.");
}

TEST_F(SafeAutomationTest, EnglishStatusWhileTheJournalKeepsKorean) {
    preferencesStore->stored.customPresets = {
        DisplayPreset{"custom-1", "Evening", automationWarm(), DisplayPreset::Kind::custom}};
    startAutomation({automationDesk()});
    // The switch comes after the start because startAutomation() always stores Korean as the
    // language.
    store->storedSettings().setLanguage(Language::english);
    const auto result = store->safeAutomation().performSafeAutomation(
        SafeAutomationCommand::preset("evening", AutomationTarget::display("4"), SafeAutomationSource::busCall));
    EXPECT_EQ(result, (SafeAutomationResult{true, true, "Automation preset applied: Evening (1 display)"}));
    ASSERT_FALSE(journal().empty());
    // The same event is worded in Korean here and in English in the result above, so summary and
    // status can differ once the language is not Korean.
    EXPECT_EQ(journal()[0].summary, "자동화 프리셋 적용됨: Evening (1개 디스플레이)");
    EXPECT_EQ(journal()[0].detail, "D-Bus로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다.");

    // A failed lookup follows the chosen language as well, not just the success text.
    EXPECT_FALSE(store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=Dusk&display=4"));
    EXPECT_EQ(status(), "Automation preset not found: Dusk");
}

} // namespace
} // namespace ulvo::test
