/*
 * Checks what settings rows show: ink colours, option labels, and the text, switch position and
 * tint of the launch-at-login row. Each test fills a table of inputs with expected results and
 * loops over it, so a new case needs one new table row. Inks are followed through their token into
 * the theme tables, while the launch test builds a whole row value from a status. The tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "Models/Settings/SettingsAppearanceOptions.h"
#include "Models/Settings/SettingsInk.h"
#include "Models/Settings/SettingsLaunchAtLoginRow.h"
#include "Models/Theme/ThemeTokens.h"

namespace ulvo {
namespace {

// The four inks against the window's colour table, for both themes and schemes.
TEST(SettingsInkTest, EachInkIsTheThemeColourOfTheTable) {
    struct InkCase {
        SettingsInk ink;
        RGB warmLight, warmDark, precisionLight, precisionDark;
    };
    const InkCase cases[] = {
        {SettingsInk::accent, {170, 80, 34}, {240, 151, 90}, {10, 10, 10}, {245, 245, 243}},
        {SettingsInk::muted, {112, 107, 98}, {170, 164, 154}, {110, 110, 107}, {142, 142, 138}},
        {SettingsInk::caution, {179, 110, 0}, {255, 214, 10}, {10, 10, 10}, {245, 245, 243}},
        {SettingsInk::danger, {255, 59, 48}, {255, 105, 97}, {200, 54, 43}, {255, 107, 94}},
    };
    for (const auto& row : cases) {
        // An ink gives a token, not a colour, and the same token indexes all four tables. That is
        // how accent can be {170, 80, 34} in warm light and {10, 10, 10} in precision light.
        const auto token = settingsInkToken(row.ink);
        EXPECT_EQ(Palette::warmTokens(ColorScheme::light)[token], row.warmLight);
        EXPECT_EQ(Palette::warmTokens(ColorScheme::dark)[token], row.warmDark);
        EXPECT_EQ(Palette::precisionTokens(ColorScheme::light)[token], row.precisionLight);
        EXPECT_EQ(Palette::precisionTokens(ColorScheme::dark)[token], row.precisionDark);
    }
    EXPECT_EQ(settingsEnabledInk(true), SettingsInk::accent);
    EXPECT_EQ(settingsEnabledInk(false), SettingsInk::muted);
}

TEST(SettingsAppearanceOptionsTest, OptionLabelsAndTheLanguageDetailFollowTheLanguageShown) {
    struct OptionCase {
        // The language of the interface, apart from the language an option stands for: the option
        // for Korean reads "Korean" while English is shown.
        Language shownIn;
        const char* korean;
        const char* english;
        const char* warm;
        const char* precision;
        const char* detail;
    };
    const OptionCase cases[] = {
        {Language::korean, "한국어", "영어", "기본", "무채색", "앱을 한국어로 표시합니다."},
        {Language::english, "Korean", "English", "Default", "Monochrome", "Show the app in English."},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(settingsLanguageOptionLabel(Language::korean, row.shownIn), row.korean);
        EXPECT_EQ(settingsLanguageOptionLabel(Language::english, row.shownIn), row.english);
        EXPECT_EQ(settingsThemeOptionLabel(ThemeVariant::warm, row.shownIn), row.warm);
        EXPECT_EQ(settingsThemeOptionLabel(ThemeVariant::precision, row.shownIn), row.precision);
        EXPECT_EQ(settingsLanguageDetail(row.shownIn), row.detail);
    }
}

TEST(SettingsLaunchAtLoginRowTest, TheSwitchAndPillFollowTheLoginItemsState) {
    using Status = LaunchAtLoginStatus;
    struct LaunchCase {
        Status status;
        // The switch shows where a change is heading: pendingEnabled is already on,
        // pendingDisabled already off, and requiresApproval counts as on.
        bool switchOn;
        const char* text;
        SettingsInk ink;
    };
    // After a failed change the switch stays at the state still in force. failed(false, true)
    // remains on and failed(true, false) remains off, so the switch matches the second argument in
    // both rows.
    const LaunchCase cases[] = {
        {Status::of(Status::Case::enabled), true, "켜짐 · 다음 로그인부터 자동으로 열림", SettingsInk::accent},
        {Status::of(Status::Case::disabled), false, "꺼짐 · 로그인해도 자동으로 열리지 않음", SettingsInk::muted},
        {Status::of(Status::Case::requiresApproval), true, "데스크톱 시작 프로그램 설정에서 허용 필요",
         SettingsInk::caution},
        {Status::of(Status::Case::pendingEnabled), true, "켜는 중 · 자동 시작 상태 확인 중", SettingsInk::caution},
        {Status::of(Status::Case::pendingDisabled), false, "끄는 중 · 자동 시작 상태 확인 중", SettingsInk::caution},
        {Status::of(Status::Case::unavailable), false, "자동 시작 항목을 찾지 못함", SettingsInk::muted},
        {Status::failed(false, true), true, "변경 실패 · 자동 시작에는 아직 켜짐", SettingsInk::caution},
        {Status::failed(true, false), false, "변경 실패 · 자동 시작에는 아직 꺼짐", SettingsInk::caution},
    };
    for (const auto& row : cases) {
        const auto shown = SettingsLaunchAtLoginRow::make(row.status);
        // The loop sets no trace, so the streamed text is what tells which case failed.
        EXPECT_EQ(shown, (SettingsLaunchAtLoginRow{row.switchOn, row.text, row.ink})) << row.text;
    }
    // The enabled tint is the tint of any switched-on setting; disabled and unavailable share the off tint.
    EXPECT_EQ(SettingsLaunchAtLoginRow::make(Status::of(Status::Case::enabled)).ink, settingsEnabledInk(true));
    EXPECT_EQ(SettingsLaunchAtLoginRow::make(Status::of(Status::Case::unavailable)).ink, settingsEnabledInk(false));
}

} // namespace
} // namespace ulvo
