/*
 * Calls the store's settings setters and compares the published state, the stored preferences, the
 * status line and, where a setting reaches the screens, the recorded colour or brightness writes.
 * The fixture seeds the stored preferences, and start() then connects the displays, builds the
 * store and lets its refreshes finish, so whatever the store should load has to be set before
 * start(). Work that the setters put off runs when a test moves the fake queue with runUntilIdle()
 * or advance(), which lets the launch-at-login tests check exact times. Those tests script the
 * controller's answer and count how often its status is read.
 */
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/DisplayBrightnessTestAccess.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

constexpr DisplayID settingsPanelID = 1;
constexpr DisplayID settingsStudioID = 2;

// Shared by the settings tests and, as a base class, by the launch-at-login tests. Displays are
// passed to start(), so a test that needs none can leave the list empty.
class SettingsSettersTest : public DisplayStoreFixture {
protected:
    // Null until start() runs, and the helpers below dereference it without a check. The fixture
    // should hold the only lasting strong reference, because one test resets it and expects the
    // store to be gone.
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot panel = builtInDisplay(settingsPanelID);
    DisplaySnapshot studio = externalDisplay(settingsStudioID, "Studio", 77, {1512, 0, 2560, 1440});

    // Runs before the test body, so a test can still replace these values ahead of start(), as the
    // one that begins with software colour off does.
    SettingsSettersTest() {
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
    }
    // The displays must be in place before the store is made, and the refreshes must be finished
    // before a test counts writes or saves; otherwise startup work would be mixed into the counts.
    void start(std::vector<DisplaySnapshot> displays = {}) {
        displayManager->displays = std::move(displays);
        store = makeStore();
        finishFullRefreshes();
    }
    // Hands out a reference to the current message and not a copy, so don't keep it across a
    // setter call or past the store's life.
    const std::string& status() const { return store->state().statusMessage.value(); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }
    // Reaches into the brightness part to read the last applied value, which the tests use to see
    // whether the policy was reset.
    AdaptiveBrightnessPolicy& adaptivePolicy() {
        return DisplayBrightnessTestAccess::adaptiveBrightnessPolicy(store->displayBrightness());
    }
    // The key under which displayAdjustments holds a display's colour; a display ID would not
    // match.
    static std::string identity(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
};

// ---- Switches ----

struct SettingsSwitchCase {
    const char* name;
    // Each switch is set through its own instantiation of setPreferenceSwitch, since the member is
    // a template argument. Wrapping the calls in std::function lets one table hold them all.
    std::function<void(DisplayStore&, bool)> set;
    // The state and the stored preferences are read through separate functions, so a setter that
    // reaches only one of them fails the test.
    std::function<bool(const DisplayStoreState&)> published;
    std::function<bool(const Preferences&)> stored;
    std::string onText;
    std::string offText;
};

TEST_F(SettingsSettersTest, EachSwitchPublishesSavesAndReportsEvenWhenUnchanged) {
    start();
    const std::vector<SettingsSwitchCase> cases = {
        {"autoApply",
         [](DisplayStore& s, bool on) { s.storedSettings().setPreferenceSwitch<&Preferences::autoApplyEnabled>(on); },
         [](const DisplayStoreState& s) { return s.autoApplyEnabled.value(); },
         [](const Preferences& p) { return p.autoApplyEnabled; }, "자동 색상 적용 켜짐", "자동 색상 적용 꺼짐"},
        {"urlPreset",
         [](DisplayStore& s, bool on) {
             s.storedSettings().setPreferenceSwitch<&Preferences::urlPresetAutomationEnabled>(on);
         },
         [](const DisplayStoreState& s) { return s.urlPresetAutomationEnabled.value(); },
         [](const Preferences& p) { return p.urlPresetAutomationEnabled; },
         "URL 프리셋 자동화 켜짐 — 외부 링크가 저장 색상값을 적용할 수 있습니다", "URL 프리셋 자동화 꺼짐"},
        {"brightnessSync",
         [](DisplayStore& s, bool on) {
             s.storedSettings().setPreferenceSwitch<&Preferences::brightnessSyncEnabled>(on);
         },
         [](const DisplayStoreState& s) { return s.brightnessSyncEnabled.value(); },
         [](const Preferences& p) { return p.brightnessSyncEnabled; }, "모니터 밝기 동기화 켜짐",
         "모니터 밝기 동기화 꺼짐"},
        {"adaptive",
         [](DisplayStore& s, bool on) {
             s.storedSettings().setPreferenceSwitch<&Preferences::adaptiveBrightnessEnabled>(on);
         },
         [](const DisplayStoreState& s) { return s.adaptiveBrightnessEnabled.value(); },
         [](const Preferences& p) { return p.adaptiveBrightnessEnabled; }, "내장 화면 기준 자동 밝기 켜짐",
         "내장 화면 기준 자동 밝기 꺼짐"},
        {"dimmingFallback",
         [](DisplayStore& s, bool on) {
             s.storedSettings().setPreferenceSwitch<&Preferences::softwareDimmingFallbackEnabled>(on);
         },
         [](const DisplayStoreState& s) { return s.softwareDimmingFallbackEnabled.value(); },
         [](const Preferences& p) { return p.softwareDimmingFallbackEnabled; }, "DDC 실패 시 소프트웨어 디밍 켜짐",
         "DDC 실패 시 소프트웨어 디밍 꺼짐"},
    };
    for (const auto& c : cases) {
        // The second false repeats the value already set. It must still save and report, so every
        // row makes three saves, one for each pass.
        for (const bool value : {true, false, false}) {
            const int mutationsBefore = preferencesStore->mutationCount;
            // Clears away the earlier text. Without it the repeated false would pass on the
            // message left by the pass before.
            store->assignStatusMessage("before");
            c.set(*store, value);
            EXPECT_EQ(c.published(store->state()), value) << c.name;
            EXPECT_EQ(c.stored(preferencesStore->stored), value) << c.name;
            EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore + 1) << c.name << " saves every time";
            EXPECT_EQ(status(), value ? c.onText : c.offText) << c.name;
        }
    }
    // In English the fixed texts are translated.
    store->storedSettings().setLanguage(Language::english);
    // The loop left this switch off and the language was changed just above, so the text must come
    // from the language in force at the call.
    store->storedSettings().setPreferenceSwitch<&Preferences::brightnessSyncEnabled>(true);
    EXPECT_EQ(status(), "Monitor brightness sync on");
}

// A row added to the switch table is set, published and saved like the others, with its own texts.
TEST_F(SettingsSettersTest, EveryRowOfTheSwitchTableIsPublishedAndSavedWithItsTexts) {
    start();
    for (const PreferenceSwitch& row : preferenceSwitches) {
        for (const bool value : {true, false}) {
            // Takes the member as a run-time value, which allows the loop over the table; the
            // template form needs it at compile time.
            store->storedSettings().setPreferenceSwitchValue(row.member, value);
            // Starts as the opposite of the expected value, so a row whose member has no published
            // property fails instead of passing unnoticed.
            bool published = !value;
            // Visits the published preferences with their state properties, and the row's own
            // property is found by comparing member pointers.
            forEachPublishedPreference([&]<typename Field, typename Property>(Field, Property DisplayStoreState::*p) {
                // Fields of other types must be dropped at compile time, because a pointer to a
                // bool member cannot be compared with a pointer to a member of another type.
                if constexpr (std::is_same_v<typename Field::Value, bool>) {
                    if (Field::member == row.member) published = (store->state().*p).value();
                }
            });
            EXPECT_EQ(published, value) << row.statusWhenOn;
            EXPECT_EQ(preferencesStore->stored.*row.member, value) << row.statusWhenOn;
            EXPECT_EQ(status(), value ? row.statusWhenOn : row.statusWhenOff);
        }
    }
    // A switch with a setter of its own is not set this way: nothing changes, nothing is saved.
    const int mutationsBefore = preferencesStore->mutationCount;
    // The marker text shows that the call reports nothing at all, not even a refusal.
    store->assignStatusMessage("before");
    store->storedSettings().setPreferenceSwitchValue(&Preferences::sceneHotKeysEnabled, true);
    EXPECT_FALSE(store->state().sceneHotKeysEnabled.value());
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    EXPECT_EQ(status(), "before");
}

TEST_F(SettingsSettersTest, AFailedSaveKeepsTheValueInMemoryAndSaysSo) {
    start();
    preferencesStore->refuseMutations = true;
    // The new value is published although the save is refused, so from here memory says false
    // while storage still says true.
    store->storedSettings().setPreferenceSwitch<&Preferences::autoApplyEnabled>(false);
    EXPECT_FALSE(store->state().autoApplyEnabled.value());
    EXPECT_TRUE(preferencesStore->stored.autoApplyEnabled);
    // Only the start is compared: the usual text and the separator come first, and the reason for
    // the failed save follows.
    EXPECT_TRUE(status().starts_with("자동 색상 적용 꺼짐 · ")) << status();

    // A second unsaved change, of another type, shows that the unsaved ones add up: the later save
    // of a third setting must carry both.
    store->storedSettings().setTextSize(TextSize::large);
    EXPECT_EQ(store->state().textSize.value(), TextSize::large);
    EXPECT_TRUE(status().starts_with("글자 크기: " + std::string(labelText(TextSize::large, Language::korean)) + " · "))
        << status();

    // The next save carries the change.
    preferencesStore->refuseMutations = false;
    store->storedSettings().setPreferenceSwitch<&Preferences::brightnessSyncEnabled>(true);
    EXPECT_FALSE(preferencesStore->stored.autoApplyEnabled);
    EXPECT_EQ(preferencesStore->stored.textSize, TextSize::large);
}

// ---- Choices ----

TEST_F(SettingsSettersTest, ChoiceMessagesAreInTheLanguageOfTheMoment) {
    start();
    struct ChoiceCase {
        // The interface language at the moment of the choice, not the language being chosen.
        Language language;
        std::function<void(DisplayStore&)> choose;
        std::string expected;
    };
    const auto korean = Language::korean;
    const auto english = Language::english;
    const std::vector<ChoiceCase> cases = {
        {korean, [](DisplayStore& s) { s.storedSettings().setThemeVariant(ThemeVariant::precision); },
         "테마 계열: 무채색"},
        {english, [](DisplayStore& s) { s.storedSettings().setThemeVariant(ThemeVariant::precision); },
         "Theme: Monochrome"},
        {korean, [](DisplayStore& s) { s.storedSettings().setThemeVariant(ThemeVariant::warm); }, "테마 계열: 기본"},
        {english, [](DisplayStore& s) { s.storedSettings().setThemeVariant(ThemeVariant::warm); }, "Theme: Default"},
        {english, [](DisplayStore& s) { s.storedSettings().setTextSize(TextSize::extraLarge); },
         "Text size: " + std::string(labelText(TextSize::extraLarge, english))},
        {korean, [](DisplayStore& s) { s.storedSettings().setTextSize(TextSize::veryLarge); },
         "글자 크기: " + std::string(labelText(TextSize::veryLarge, korean))},
        {english, [](DisplayStore& s) { s.storedSettings().setAppearance(Appearance::dark); },
         "Appearance: " + std::string(labelText(Appearance::dark, english))},
        {korean, [](DisplayStore& s) { s.storedSettings().setAppearance(Appearance::light); },
         "화면 모드: " + std::string(labelText(Appearance::light, korean))},
        // The language line is in the new language.
        {korean, [](DisplayStore& s) { s.storedSettings().setLanguage(Language::english); }, "Language: English"},
        {english, [](DisplayStore& s) { s.storedSettings().setLanguage(Language::korean); }, "언어: 한국어"},
    };
    for (const auto& c : cases) {
        // Set directly in the state and not through setLanguage, which is itself one of the
        // choices under test.
        editableState(*store).language = c.language;
        c.choose(*store);
        EXPECT_EQ(status(), c.expected);
    }
    // Several expected texts above are built with labelText. If the two languages shared a label,
    // those cases could not show that the right language was used, so the difference is checked
    // here.
    EXPECT_NE(labelText(TextSize::extraLarge, english), labelText(TextSize::extraLarge, korean));
    // Storage must hold the last choice of each kind, for example dark and then light ends as
    // light. The language is Korean because the last row chose it, although the state was set to
    // English just before.
    EXPECT_EQ(preferencesStore->stored.language, Language::korean);
    EXPECT_EQ(preferencesStore->stored.appearance, Appearance::light);
    EXPECT_EQ(preferencesStore->stored.themeVariant, ThemeVariant::warm);
    EXPECT_EQ(preferencesStore->stored.textSize, TextSize::veryLarge);
}

// ---- Software colour ----

TEST_F(SettingsSettersTest, SoftwareColourToTheSameValueOnlySaysSo) {
    start({panel});
    for (const bool on : {true, false}) {
        // Puts the state at the requested value first, so the call below asks for no change.
        editableState(*store).softwareColorCorrectionEnabled = on;
        const int mutationsBefore = preferencesStore->mutationCount;
        const auto writesBefore = gammaController->writes().size();
        store->storedSettings().setSoftwareColorCorrectionEnabled(on);
        EXPECT_EQ(status(), on ? "조정한 색감 적용이 이미 켜져 있습니다"
                               : "조정한 색감 적용이 이미 꺼져 있습니다 — 저장값은 유지됩니다");
        // Unlike the plain switches, which save even when nothing changes, this setter returns
        // without a save or a screen write and only reports.
        EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
        EXPECT_EQ(gammaController->writes().size(), writesBefore);
    }
}

TEST_F(SettingsSettersTest, TurningSoftwareColourOffWritesNeutralKeepsValuesAndEndsComparisons) {
    ColorAdjustment saved;
    saved.warmth = 0.4;
    // Stored before start(), so the store loads it and the turn-off has a value to preserve.
    preferencesStore->stored.displayAdjustments[identity(panel)] = saved;
    start({panel, studio});
    // Opens a comparison that the turn-off has to end; without one the empty session list checked
    // below would prove nothing.
    ASSERT_TRUE(store->colorRecovery().beginTemporaryNeutralComparison(settingsPanelID).has_value());
    // A made-up key that belongs to neither display, so a neutral write cannot put it back after
    // the tracker is cleared.
    ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures["some|1"] = "shown";
    const auto writesBefore = gammaController->writes().size();

    store->storedSettings().setSoftwareColorCorrectionEnabled(false);
    EXPECT_EQ(status(), "조정한 색감 적용 꺼짐 — 저장값은 유지됩니다");
    EXPECT_FALSE(preferencesStore->stored.softwareColorCorrectionEnabled);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(identity(panel)), saved);
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
    // The tracker was cleared: only what the neutral write recorded since is left.
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.count("some|1"), 0u);
    const auto all = gammaController->writes();
    // Makes sure that at least one write is new, so the last one cannot be left over from startup
    // or from the comparison.
    ASSERT_GT(all.size(), writesBefore);
    EXPECT_EQ(all.back().second, ColorAdjustment()) << "the last write of the turn-off is neutral";
}

TEST_F(SettingsSettersTest, TurningSoftwareColourOffNamesEveryFailure) {
    start({panel, studio});
    struct FailureCase {
        std::vector<DisplayID> refusing;
        std::string prefix;
    };
    // Both displays refusing gives the text for a complete failure; the studio refusing alone
    // gives the text for a partial one.
    const std::vector<FailureCase> cases = {
        {{settingsPanelID, settingsStudioID}, "조정한 색감 적용을 끄지 못했습니다: "},
        {{settingsStudioID}, "조정한 색감 적용 일부만 꺼짐: "},
    };
    for (const auto& c : cases) {
        // The pass before left the setting off. Without this reset the next call would only report
        // that it is already off and would write nothing.
        editableState(*store).softwareColorCorrectionEnabled = true;
        // Refusals from the case before must go, or the panel would still refuse in the second
        // case.
        gammaController->refusing.clear();
        for (const DisplayID id : c.refusing) gammaController->refusing[id] = -2;
        store->storedSettings().setSoftwareColorCorrectionEnabled(false);
        EXPECT_TRUE(status().starts_with(c.prefix)) << status();
        EXPECT_NE(status().find(store->displayLabel(studio) + ": "), std::string::npos) << status();
        const bool namesPanel = status().find(store->displayLabel(panel) + ": ") != std::string::npos;
        // The studio refuses in both cases, but the panel must be named only when it refused too.
        EXPECT_EQ(namesPanel, c.refusing.size() == 2) << status();
        if (c.refusing.size() == 2) {
            EXPECT_NE(status().find(", "), std::string::npos) << status();
        }
        // The setting ends up off even when every screen refused; the failure appears in the
        // status line and does not undo the choice.
        EXPECT_FALSE(store->state().softwareColorCorrectionEnabled.value());
    }
}

TEST_F(SettingsSettersTest, TurningSoftwareColourOnShowsTheSavedValuesAgain) {
    // Replaces the value from the fixture's constructor, so that turning the setting on is a real
    // change.
    preferencesStore->stored.softwareColorCorrectionEnabled = false;
    start({panel});
    store->assignStatusMessage("before");
    store->storedSettings().setSoftwareColorCorrectionEnabled(true);
    EXPECT_EQ(status(), "조정한 색감 적용 켜짐 — 저장된 색감 값이 없습니다");
    EXPECT_TRUE(preferencesStore->stored.softwareColorCorrectionEnabled);

    // With a saved value the re-apply writes it and its own message stays.
    ColorAdjustment saved;
    saved.warmth = -0.2;
    // Off again first, because a call with the value already in force would skip the re-apply.
    store->storedSettings().setSoftwareColorCorrectionEnabled(false);
    // The value goes straight into the running state, so the write below shows that the re-apply
    // takes its colours from there.
    editableState(*store).colorAdjustments = std::map<std::string, ColorAdjustment>{{identity(panel), saved}};
    const auto writesBefore = gammaController->writes().size();
    store->assignStatusMessage("before");
    store->storedSettings().setSoftwareColorCorrectionEnabled(true);
    const auto all = gammaController->writes();
    ASSERT_EQ(all.size(), writesBefore + 1);
    EXPECT_EQ(all.back(), (std::pair<DisplayID, ColorAdjustment>{settingsPanelID, saved}));
    // The wording belongs to the re-apply, so the test only rules out the two wrong outcomes: no
    // message, and the text for having no saved values.
    EXPECT_NE(status(), "before");
    EXPECT_NE(status(), "조정한 색감 적용 켜짐 — 저장된 색감 값이 없습니다");
}

// ---- Adaptive brightness and the dimming fallback ----

TEST_F(SettingsSettersTest, TurningAdaptiveBrightnessOnAppliesAtOnceEvenTheSameValue) {
    // The built-in panel is the reference at 0.4 and the studio differs at 0.7, so following the
    // panel requires a write.
    brightnessController->levels = {{settingsPanelID, 0.4}, {settingsStudioID, 0.7}};
    start({panel, studio});
    store->storedSettings().setPreferenceSwitch<&Preferences::adaptiveBrightnessEnabled>(true);
    queue->runUntilIdle();
    // The first write comes from queued work, so the count is taken after the queue has run.
    const auto firstWrites = brightnessController->writes().size();
    ASSERT_GE(firstWrites, 1u);
    EXPECT_EQ(adaptivePolicy().lastAppliedValue, std::optional<double>(0.4));
    EXPECT_EQ(status(), "내장 화면 기준 자동 밝기 켜짐");

    // Off and on again at once: same reading, inside the interval, still applied.
    store->storedSettings().setPreferenceSwitch<&Preferences::adaptiveBrightnessEnabled>(false);
    // Turning off forgets the last applied value. That lets the unchanged reading of 0.4 be
    // applied again below instead of being taken as already done.
    EXPECT_FALSE(adaptivePolicy().lastAppliedValue.has_value());
    store->storedSettings().setPreferenceSwitch<&Preferences::adaptiveBrightnessEnabled>(true);
    queue->runUntilIdle();
    EXPECT_GT(brightnessController->writes().size(), firstWrites);
    // The write goes to the studio with the panel's level: 0.7 there is replaced by 0.4.
    EXPECT_EQ(brightnessController->writes().back().displayID, settingsStudioID);
    EXPECT_DOUBLE_EQ(brightnessController->writes().back().value, 0.4);
}

TEST_F(SettingsSettersTest, TurningTheDimmingFallbackOffRestoresVisibleDisplaysAndForgetsGoneOnes) {
    ColorAdjustment saved;
    saved.warmth = 0.3;
    preferencesStore->stored.displayAdjustments[identity(studio)] = saved;
    preferencesStore->stored.softwareDimmingFallbackEnabled = true;
    start({panel, studio});
    // Marks two displays as dimmed in software: the connected studio, and 42, which is not among
    // the connected displays.
    DisplayBrightnessTestAccess::softwareDimmedDisplayIDs(store->displayBrightness()) = {settingsStudioID, 42};
    const auto writesBefore = gammaController->writes().size();

    store->storedSettings().setPreferenceSwitch<&Preferences::softwareDimmingFallbackEnabled>(false);
    EXPECT_TRUE(DisplayBrightnessTestAccess::softwareDimmedDisplayIDs(store->displayBrightness()).empty());
    const auto all = gammaController->writes();
    ASSERT_EQ(all.size(), writesBefore + 1) << "nothing is written for the display that is gone";
    // The studio gets its saved warmth of 0.3 back and not neutral, so ending the dimming does not
    // lose the user's colour.
    EXPECT_EQ(all.back(), (std::pair<DisplayID, ColorAdjustment>{settingsStudioID, saved}));
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(identity(studio)), saved);
    EXPECT_FALSE(preferencesStore->stored.softwareDimmingFallbackEnabled);
}

// ---- Launch at login ----

using LaunchCase = LaunchAtLoginStatus::Case;
// Serves both as the scripted answer and as the expected status, whichever direction is requested.
constexpr const char* launchPendingText = "로그인 시 자동 실행을 켜는 중입니다. 잠시 후 상태를 다시 확인합니다.";

// The fake controller has two separate sides: changeAnswer is what a request returns, and status
// is what later readings see.
class LaunchAtLoginSettingsTest : public SettingsSettersTest {
protected:
    // The system accepts the request but still reports the old state.
    void requestPending(bool enabled, LaunchCase systemStill) {
        // The answer must be in place before the setter runs, as the setter publishes the status
        // and message it gets back.
        launchAtLoginController->changeAnswer = LaunchAtLoginChangeResult{
            LaunchAtLoginStatus::of(enabled ? LaunchCase::pendingEnabled : LaunchCase::pendingDisabled),
            launchPendingText};
        store->storedSettings().setLaunchAtLoginEnabled(enabled);
        // Later readings see this state. With enabled = true and systemStill = disabled, for
        // example, the request is pending while the system still says disabled.
        launchAtLoginController->status = LaunchAtLoginStatus::of(systemStill);
    }
    LaunchCase published() const { return store->state().launchAtLoginStatus.value().kind; }
    // Tests compare this with a count taken after start(), so that earlier readings do not matter.
    int reads() const { return launchAtLoginController->statusReadCount; }
};

TEST_F(LaunchAtLoginSettingsTest, APendingEnableIsReadAgainAfterHalfASecondAndTwoAndAHalf) {
    start();
    const int readsBefore = reads();
    requestPending(true, LaunchCase::disabled);
    EXPECT_EQ(published(), LaunchCase::pendingEnabled);
    EXPECT_EQ(status(), launchPendingText);

    // Steps of 0.49 s and 0.01 s enclose the first due time, so both a reading that comes too
    // early and one that comes too late are caught.
    queue->advance(0.49);
    EXPECT_EQ(reads(), readsBefore);
    queue->advance(0.01);
    EXPECT_EQ(reads(), readsBefore + 1);
    EXPECT_EQ(published(), LaunchCase::pendingEnabled) << "not registered yet reads as still pending";

    // Replaces the pending text, so a refresh that touched the status line would show.
    store->assignStatusMessage("unrelated");
    launchAtLoginController->status = LaunchAtLoginStatus::of(LaunchCase::enabled);
    // The clock now stands at 0.5 + 1.99 = 2.49 s, just short of the second reading, which the
    // next step brings about at 2.5 s.
    queue->advance(1.99);
    EXPECT_EQ(reads(), readsBefore + 1);
    queue->advance(0.01);
    EXPECT_EQ(reads(), readsBefore + 2);
    EXPECT_EQ(published(), LaunchCase::enabled);
    EXPECT_EQ(status(), "unrelated") << "a refresh never changes the status line";
    // There are only two follow-up readings, so a long wait adds none.
    queue->advance(10);
    EXPECT_EQ(reads(), readsBefore + 2);
}

TEST_F(LaunchAtLoginSettingsTest, ASecondRequestCancelsTheFirstFollowUp) {
    start();
    const int readsBefore = reads();
    requestPending(true, LaunchCase::disabled);
    // Passes the first reading at 0.5 s and leaves the one at 2.5 s waiting when the second
    // request is made.
    queue->advance(1);
    EXPECT_EQ(reads(), readsBefore + 1);

    // Goes the other way from the first request, so a reading of enabled now means that the change
    // is still pending.
    requestPending(false, LaunchCase::enabled);
    EXPECT_EQ(published(), LaunchCase::pendingDisabled);
    // The first follow-up would read at 2.5 s; the new one reads at 1.5 s and 3.5 s.
    queue->advance(0.5);
    EXPECT_EQ(reads(), readsBefore + 2);
    EXPECT_EQ(published(), LaunchCase::pendingDisabled);
    // The clock is at 2.5 s, when the first request's second reading was due. The count must not
    // move, which shows that it was cancelled.
    queue->advance(1);
    EXPECT_EQ(reads(), readsBefore + 2);
    // Reaches 3.5 s, the new request's second reading: one from the first request and two from
    // this one make three.
    queue->advance(1);
    EXPECT_EQ(reads(), readsBefore + 3);
    queue->advance(10);
    EXPECT_EQ(reads(), readsBefore + 3);
}

TEST_F(LaunchAtLoginSettingsTest, TheFollowUpNeitherKeepsTheStoreNorRunsAfterIt) {
    start();
    const int readsBefore = reads();
    requestPending(true, LaunchCase::disabled);
    std::weak_ptr<DisplayStore> weak = store;
    // Drops the fixture's reference while a follow-up is still queued. The weak pointer expires at
    // once only if the queued work holds no strong reference.
    store.reset();
    EXPECT_TRUE(weak.expired());
    // Passes both due times, 0.5 s and 2.5 s, so follow-ups that are still queued come due without
    // a store.
    queue->advance(5);
    EXPECT_EQ(reads(), readsBefore);
}

TEST_F(LaunchAtLoginSettingsTest, AReadingIsPublishedAgainstTheChangeBeingFollowed) {
    start();
    struct ReadingCase {
        // The direction of the change being followed; no value means that no change is pending.
        std::optional<bool> following;
        LaunchCase reading;
        LaunchCase expected;
    };
    // While enabling, only disabled means not done yet. While disabling, both enabled and
    // requiresApproval do. Other readings settle the change and are published as they are, as is
    // every reading when nothing is followed.
    const std::vector<ReadingCase> cases = {
        {true, LaunchCase::disabled, LaunchCase::pendingEnabled},
        {true, LaunchCase::enabled, LaunchCase::enabled},
        {true, LaunchCase::requiresApproval, LaunchCase::requiresApproval},
        {true, LaunchCase::unavailable, LaunchCase::unavailable},
        {false, LaunchCase::enabled, LaunchCase::pendingDisabled},
        {false, LaunchCase::requiresApproval, LaunchCase::pendingDisabled},
        {false, LaunchCase::disabled, LaunchCase::disabled},
        {false, LaunchCase::unavailable, LaunchCase::unavailable},
        {std::nullopt, LaunchCase::disabled, LaunchCase::disabled},
        {std::nullopt, LaunchCase::enabled, LaunchCase::enabled},
    };
    for (const auto& c : cases) {
        if (c.following) {
            requestPending(*c.following, LaunchCase::disabled);
        } else {
            // Removes the scripted pending answer left by earlier cases, so that this request
            // settles at once and leaves nothing to follow.
            launchAtLoginController->changeAnswer.reset();
            store->storedSettings().setLaunchAtLoginEnabled(false);
        }
        // Replaces the state that requestPending put there, so the refresh below sees the reading
        // of this case.
        launchAtLoginController->status = LaunchAtLoginStatus::of(c.reading);
        store->storedSettings().refreshLaunchAtLoginStatus();
        EXPECT_EQ(published(), c.expected) << static_cast<int>(c.reading);
        // A settled reading ends the follow-up: the next read publishes the system's answer.
        const bool stillPending = c.expected == LaunchCase::pendingEnabled || c.expected == LaunchCase::pendingDisabled;
        launchAtLoginController->status = LaunchAtLoginStatus::of(LaunchCase::disabled);
        store->storedSettings().refreshLaunchAtLoginStatus();
        // A second reading of disabled tells the cases apart. After an enable that is still
        // pending it reads as pendingEnabled again. For a pending disable it is the awaited
        // answer, so the case {false, enabled} goes from pendingDisabled to disabled.
        EXPECT_EQ(published(), stillPending && c.following == true ? LaunchCase::pendingEnabled : LaunchCase::disabled)
            << static_cast<int>(c.reading);
    }
}

TEST_F(LaunchAtLoginSettingsTest, AFailureIsPublishedWithItsMessageAndNotFollowed) {
    start();
    const int readsBefore = reads();
    // The controller answers with a failure instead of a pending state, so there is no change to
    // wait for.
    launchAtLoginController->changeAnswer =
        LaunchAtLoginChangeResult{LaunchAtLoginStatus::failed(true, false), "실패했습니다"};
    store->storedSettings().setLaunchAtLoginEnabled(true);
    EXPECT_EQ(store->state().launchAtLoginStatus.value(), LaunchAtLoginStatus::failed(true, false));
    EXPECT_EQ(status(), "실패했습니다");
    // Long enough for both follow-up times to pass; an unchanged count shows that no reading was
    // scheduled.
    queue->advance(5);
    EXPECT_EQ(reads(), readsBefore);
}

} // namespace
} // namespace ulvo::test
