/*
 * Checks the texts, colours and enabled states that the settings cards show, without building any
 * window. Small functions turn settings and status values into presentation data, and tables list
 * the combinations together with the expected wording. Covered are the dimming fallback, the
 * protected display layout, hot key and media key status, the outcome of a reset, and the help for
 * desktops that withhold global shortcuts. The last test follows a command from the text shown to
 * the user into the app's own URL parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Models/Automation/AutomationURLParser.h"
#include "Models/Settings/SettingsDisplayCardRows.h"
#include "Models/Settings/SettingsResetOutcome.h"
#include "Models/Settings/SettingsShortcutTexts.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/Sway/SwayWords.h"

namespace ulvo {
namespace {

TEST(SettingsDisplayCardRowsTest, TheDimmingFallbackFollowsAdjustedColour) {
    struct FallbackCase {
        bool colorCorrection;
        bool fallback;
        const char* status;
        SettingsInk ink;
        bool enabled;
    };
    // The row reads two switches, with adjusted colour taking precedence. The fallback is accented
    // only when both are on; with adjusted colour off it is muted even if its own switch is still
    // on.
    const FallbackCase cases[] = {
        {true, true, "실패 시 임시 대체", SettingsInk::accent, true},
        {true, false, "꺼짐", SettingsInk::muted, true},
        // Adjusted colour off: the fallback can still be switched off, never on.
        {false, true, "일시 중지 · 끄면 자동 재개 안 함", SettingsInk::muted, true},
        {false, false, "조정한 색감 적용 필요", SettingsInk::muted, false},
    };
    for (const auto& row : cases) {
        const auto shown = SettingsDimmingFallbackRow::make(row.colorCorrection, row.fallback);
        EXPECT_EQ(shown.statusKorean, row.status);
        EXPECT_EQ(shown.ink, row.ink) << row.status;
        EXPECT_EQ(shown.enabled, row.enabled) << row.status;
        // The explanation changes with adjusted colour only, not with the fallback switch. Just
        // its opening is compared, so the rest of the sentence can be reworded.
        EXPECT_EQ(shown.detailKorean.rfind(row.colorCorrection ? "외장 모니터" : "\u2018기본 동작\u2019", 0), 0u)
            << row.status;
    }
}

TEST(SettingsDisplayCardRowsTest, TheProtectedLayoutBlockHasThreeStates) {
    // Without a saved baseline there is nothing to compare with, so the drift of 3 passed in must
    // be ignored: no summary and no restore actions.
    const auto none = SettingsProtectedLayoutBlock::make(false, 3, Language::korean);
    EXPECT_EQ(none.saveLabelKorean, "현재 배치 보호");
    EXPECT_EQ(none.descriptionKorean, "현재 화면 위치를 보호 기준으로 저장할 수 있습니다.");
    EXPECT_FALSE(none.saveAsksFirst) << "the first baseline is saved at once";
    EXPECT_FALSE(none.showsBaselineActions);
    EXPECT_TRUE(none.driftSummary.empty());

    struct SavedCase {
        std::int64_t drift;
        Language language;
        bool restoreEnabled;
        const char* restoreHelp;
        const char* summary;
    };
    // Restoring is offered only when at least one display has moved. The help text is Korean in
    // the English rows too, while the summary follows the language given. The count is written
    // without a thousands separator, as 1234 shows.
    const SavedCase cases[] = {
        {0, Language::korean, false, "현재 화면 위치가 보호 기준과 같아 복원할 항목이 없습니다.",
         "위치가 달라진 화면 0개"},
        {0, Language::english, false, "현재 화면 위치가 보호 기준과 같아 복원할 항목이 없습니다.", "Displays moved: 0"},
        {2, Language::korean, true, "보호 기준과 다른 화면 위치를 복원합니다.", "위치가 달라진 화면 2개"},
        {1234, Language::english, true, "보호 기준과 다른 화면 위치를 복원합니다.", "Displays moved: 1234"},
    };
    for (const auto& row : cases) {
        const auto saved = SettingsProtectedLayoutBlock::make(true, row.drift, row.language);
        EXPECT_EQ(saved.saveLabelKorean, "보호 기준 다시 저장");
        EXPECT_TRUE(saved.saveAsksFirst) << "replacing a baseline always asks";
        EXPECT_TRUE(saved.showsBaselineActions);
        EXPECT_EQ(saved.restoreEnabled, row.restoreEnabled) << row.summary;
        EXPECT_EQ(saved.restoreHelpKorean, row.restoreHelp);
        EXPECT_EQ(saved.driftSummary, row.summary);
    }
}

// Keeps the summary consistent in itself: 3 registered and 2 failed give 5 requested and two
// failure entries, b-0 and b-1. Setting the counts without the entries would describe a state that
// contradicts itself.
GlobalHotKeyRegistrationSummary shortcutSummary(bool enabled, int registered, int failed) {
    GlobalHotKeyRegistrationSummary summary;
    summary.isEnabled = enabled;
    summary.requestedCount = registered + failed;
    summary.registeredCount = registered;
    for (int index = 0; index < failed; ++index)
        summary.failures.push_back({"b-" + std::to_string(index), "Super+1", -9878});
    return summary;
}

TEST(SettingsShortcutTextsTest, RegistrationTextsAndInksOfTheThreeHotKeyRows) {
    using namespace SettingsHotKeyTexts;
    const auto& combination = HotKeyCombination::defaultEmergencyRecovery();
    struct RegistrationCase {
        GlobalHotKeyRegistrationSummary summary;
        Language language;
        const char* emergency;
        const char* scenes;
        const char* brightness;
    };
    // Each summary is read by the three rows in turn. When the switch is off, the counts do not
    // appear. With 3 registered and 2 failed, the scene and brightness rows show both numbers, but
    // the emergency row reports failure outright, since it stands for a single shortcut.
    const RegistrationCase cases[] = {
        {shortcutSummary(false, 0, 0), Language::korean, "꺼짐", "꺼짐", "꺼짐 · Ulvo 밝기 단축키 비활성"},
        {shortcutSummary(false, 0, 0), Language::english, "Off", "Off", "Off · Ulvo brightness shortcuts inactive"},
        {shortcutSummary(true, 5, 0), Language::korean, "Super+Shift+L · 등록됨", "5개 등록됨",
         "5개 등록됨 · 모든 디스플레이"},
        {shortcutSummary(true, 5, 0), Language::english, "Super+Shift+L · registered", "5 registered",
         "5 registered · All displays"},
        {shortcutSummary(true, 3, 2), Language::korean, "등록 실패 · Super+Shift+L", "3개 등록됨 · 2개 실패",
         "3개 등록됨 · 2개 실패"},
        {shortcutSummary(true, 3, 2), Language::english, "Registration failed · Super+Shift+L",
         "3 registered · 2 failed", "3 registered · 2 failed"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(emergencyRegistration(row.summary, combination, row.language), row.emergency);
        EXPECT_EQ(sceneRegistration(row.summary, row.language), row.scenes);
        // The scope is named only when all shortcuts registered. After a failure the brightness
        // row gives that space to the counts and reads the same as the scene row.
        EXPECT_EQ(brightnessRegistration(row.summary, BrightnessHotKeyScope::allVisibleDisplays, row.language),
                  row.brightness);
    }

    // Both summaries are switched on and differ only in the failure, so the inks below cannot be
    // explained by the summary's own switch.
    const auto clean = shortcutSummary(true, 2, 0);
    const auto failing = shortcutSummary(true, 1, 1);
    // A failure wins over the switch; otherwise the row's own switch (not the summary) decides.
    EXPECT_EQ(registrationInk(failing, true), SettingsInk::caution);
    EXPECT_EQ(registrationInk(clean, true), SettingsInk::accent);
    EXPECT_EQ(registrationInk(clean, false), SettingsInk::muted);
    // The card sums up its three rows, and one failure is enough for caution. The failing summary
    // is tried in the last and the first place, to show that position makes no difference.
    EXPECT_EQ(cardInk(clean, clean, clean), SettingsInk::accent);
    EXPECT_EQ(cardInk(clean, clean, failing), SettingsInk::caution);
    EXPECT_EQ(cardInk(failing, clean, clean), SettingsInk::caution);

    EXPECT_EQ(scopeLabel(BrightnessHotKeyScope::cursorDisplay, Language::korean), "마우스가 있는 디스플레이");
    EXPECT_EQ(scopeLabel(BrightnessHotKeyScope::cursorDisplay, Language::english), "Display with cursor");
    EXPECT_EQ(scopeDetail(BrightnessHotKeyScope::allVisibleDisplays, Language::korean),
              "연결된 모든 화면에 같은 밝기 변화량을 한 번씩 적용합니다.");
    EXPECT_EQ(scopeDetail(BrightnessHotKeyScope::cursorDisplay, Language::english),
              "Adjust only the display under the cursor when you press the shortcut.");
}

// The row's own switch is read before the shared status. While it is off, the text says that the
// desktop handles the keys and the tone stays neutral, even if the status reports a problem.
TEST(SettingsShortcutTextsTest, MediaKeyRowsReadTheirSwitchFirstAndTheSharedInterceptionSecond) {
    using Status = MediaKeyInterceptionStatus;
    using Kind = MediaKeySettingsKind;
    struct MediaKeyCase {
        Kind kind;
        bool enabled;
        Status status;
        Language language;
        const char* text;
        MediaKeySettingsTone tone;
    };
    // The status disabled together with a switch that is on means the user expects something that
    // is not happening, hence the attention tone. Starting is only a passing state and stays
    // neutral. Brightness and volume have their own sentences when off, disabled or ready.
    const MediaKeyCase cases[] = {
        {Kind::brightness, false, Status::ready, Language::korean,
         "Ulvo 제어가 꺼져 있어 데스크톱이 밝기 키를 처리합니다.", MediaKeySettingsTone::neutral},
        {Kind::volume, false, Status::accessibilityPermissionRequired, Language::english,
         "Ulvo is off. The desktop handles volume keys.", MediaKeySettingsTone::neutral},
        {Kind::brightness, true, Status::disabled, Language::korean,
         "현재 작동하지 않아 데스크톱이 밝기 키를 처리합니다.", MediaKeySettingsTone::attention},
        {Kind::volume, true, Status::disabled, Language::english, "Not active. The desktop is handling volume keys.",
         MediaKeySettingsTone::attention},
        {Kind::volume, true, Status::starting, Language::korean, "미디어 키 준비 중…", MediaKeySettingsTone::neutral},
        {Kind::brightness, true, Status::starting, Language::english, "Preparing media keys…",
         MediaKeySettingsTone::neutral},
        {Kind::brightness, true, Status::ready, Language::korean, "준비됨. 밝기 키는 커서 아래 화면을 조절합니다.",
         MediaKeySettingsTone::ready},
        {Kind::volume, true, Status::ready, Language::english, "Ready. Volume keys control supported monitors.",
         MediaKeySettingsTone::ready},
        {Kind::volume, true, Status::accessibilityPermissionRequired, Language::korean, "다른 프로그램이 키를 사용 중",
         MediaKeySettingsTone::attention},
        {Kind::brightness, true, Status::unavailable, Language::english, "Media keys unavailable",
         MediaKeySettingsTone::attention},
    };
    for (const auto& row : cases) {
        const auto shown = MediaKeySettingsPresentation::make(row.kind, row.enabled, row.status, row.language);
        // Text and tone are compared together, so a correct sentence in the wrong tone also fails.
        EXPECT_EQ(shown, (MediaKeySettingsPresentation{row.text, row.tone})) << row.text;
    }
    // Tones are mapped to inks in one place, so media key rows use the same three colours as the
    // hot key rows.
    EXPECT_EQ(mediaKeySettingsToneInk(MediaKeySettingsTone::neutral), SettingsInk::muted);
    EXPECT_EQ(mediaKeySettingsToneInk(MediaKeySettingsTone::ready), SettingsInk::accent);
    EXPECT_EQ(mediaKeySettingsToneInk(MediaKeySettingsTone::attention), SettingsInk::caution);
}

// A reset that stopped before changing anything must not leave the user believing it happened.
TEST(SettingsResetOutcomeTest, AResetThatDidNotCompleteSaysSoBeforeTheStoresReason) {
    // An empty replacement means that the status already reports success and may stay. Any text
    // here takes its place.
    struct ResetCase {
        const char* name;
        std::string statusAfterReset;
        Language language;
        std::optional<std::string> replacement;
    };
    const std::string notDone = SettingsResetOutcome::resetNotDoneKorean;
    // Success is recognised by the status text, so a completed reset must also be accepted with a
    // clean-up note after it and in English. Any other status counts as not done and is appended
    // as the reason. An empty reason adds no separator, which would otherwise be left hanging at
    // the end.
    const ResetCase cases[] = {
        {"completed", "모든 Ulvo 설정을 초기화했습니다", Language::korean, std::nullopt},
        {"completed with a clean-up summary", "모든 Ulvo 설정을 초기화했습니다 · 생성 프로파일 1개 삭제",
         Language::korean, std::nullopt},
        {"completed in English", "All Ulvo settings were reset", Language::english, std::nullopt},
        {"stopped by a comparison that could not end", "CoreGraphics 오류 1001", Language::korean,
         notDone + " · CoreGraphics 오류 1001"},
        {"stopped without a reason of its own", "", Language::korean, notDone},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(SettingsResetOutcome::statusReplacement(row.statusAfterReset, row.language), row.replacement)
            << row.name;
    }
    // In English the sentence comes from the localization tables and the store's reason follows it.
    const auto english = SettingsResetOutcome::statusReplacement("Some other failure", Language::english);
    // Stops the test here if there is no value, because the lines below dereference the optional.
    ASSERT_TRUE(english.has_value());
    // The last occurrence must begin exactly one suffix length before the end, which means the
    // text ends with the reason.
    EXPECT_EQ(english->rfind(" · Some other failure"), english->size() - std::string(" · Some other failure").size());
    // Finding this Korean word would mean that the sentence had been passed through without
    // translation.
    EXPECT_EQ(english->find("전체"), std::string::npos) << *english;
}

TEST(SettingsShortcutTextsTest, WithheldKeysNameTheDesktopAndGnomeNamesItsCustomShortcutsInBothLanguages) {
    using namespace SettingsHotKeyTexts;
    struct WithheldCase {
        platform::DesktopWords desktop;
        Language language;
        const char* status;
    };
    // A Wayland compositor of its own (sway, KDE without its portal) says Wayland; GNOME names itself.
    const WithheldCase statuses[] = {
        {platform::swayWords(), Language::korean, "이 데스크톱(Wayland)에서는 쓸 수 없음"},
        {platform::DesktopWords{}, Language::english, "Not available on this desktop (Wayland)"},
        {platform::kdeWords(), Language::english, "Not available on this desktop (Wayland)"},
        {platform::gnomeWords(), Language::korean, "GNOME에서는 쓸 수 없음"},
        {platform::gnomeWords(), Language::english, "Not available on GNOME"},
    };
    for (const auto& c : statuses) EXPECT_EQ(withheldByDesktop(c.desktop, c.language), c.status);

    // The guide is checked by fragments that must all occur, in no particular order, so its
    // wording can change around them.
    struct GuideCase {
        Language language;
        std::vector<std::string> holds;
    };
    // The fragments cover what a user needs from the guide: the desktop's name, the path through
    // its settings, why the shortcut for emergency recovery is treated differently, and which
    // shortcut that is.
    const GuideCase guides[] = {
        {Language::korean, {"GNOME", "설정 → 키보드 → 사용자 지정 단축키", "색상 표를 주지 않으므로", "비상 복구"}},
        {Language::english,
         {"GNOME", "Settings → Keyboard → Custom Shortcuts", "which GNOME gives no program", "emergency recovery"}},
    };
    for (const auto& c : guides) {
        const auto guide = commandShortcutsGuide(platform::gnomeWords(), c.language);
        for (const auto& part : c.holds) EXPECT_NE(guide.find(part), std::string::npos) << part << "\n" << guide;
    }
    // A desktop whose shell binds no command has no such guide to show.
    EXPECT_EQ(commandShortcutsGuide(platform::kdeWords(), Language::english), "");
    EXPECT_EQ(commandShortcutsGuide(platform::DesktopWords{}, Language::korean), "");
}

// The desktop runs the command through a shell: the URL must stay one single-quoted word and
// reach Ulvo's own URL reader as the command it names.
TEST(SettingsShortcutTextsTest, TheCommandToBindIsOneShellWordThatUlvosURLReaderTakes) {
    using namespace SettingsHotKeyTexts;
    const auto urlOf = [](const std::string& command) {
        const std::string prefix = "ulvo '";
        EXPECT_EQ(command.rfind(prefix, 0), 0u) << command;
        EXPECT_EQ(command.back(), '\'') << command;
        const auto url = command.substr(prefix.size(), command.size() - prefix.size() - 1);
        EXPECT_EQ(url.find('\''), std::string::npos) << "a quote would end the shell word: " << command;
        return url;
    };
    EXPECT_EQ(openWindowCommand(), "ulvo 'ulvo://open'");
    // Using the real parser ties the displayed command to what the app accepts; a change to the
    // URL form on one side alone fails here.
    const auto open = AutomationURLParser::command(urlOf(openWindowCommand()));
    // The parser returns a variant that need not hold a command. This check has to stop the test
    // first, as std::get on another alternative would throw.
    ASSERT_TRUE(std::holds_alternative<AutomationCommand>(open));
    EXPECT_TRUE(std::holds_alternative<AutomationCommand::Open>(std::get<AutomationCommand>(open).value));
}

} // namespace
} // namespace ulvo
