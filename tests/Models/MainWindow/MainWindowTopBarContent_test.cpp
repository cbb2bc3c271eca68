/*
 * Builds a top bar input and compares the content that MainWindowTopBarContent::make derives from
 * it with the expected titles, tooltips, picker entries, appearance entries and inset. Both tests
 * start from topBarInput, which ties the selected target to whether a display exists, so the
 * expected current tab follows from that flag. The checks work on the returned value alone and
 * need no window.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/MainWindowTopBarContent.h"

namespace ulvo {
namespace {

// With a display the adjust target is selected and tab 0 is current; without one the support
// target makes tab 3 current. The label is "Studio Display" even when the display list stays
// empty, which lets a test show that the picker title then reads "No Displays" instead.
MainWindowTopBarContent::Input topBarInput(Language language, bool hasDisplay) {
    MainWindowTopBarContent::Input input;
    input.language = language;
    input.hasDisplay = hasDisplay;
    input.selectedTarget = hasDisplay ? MainWindowTarget::adjustColorFineTuning : MainWindowTarget::supportRecovery;
    input.selectedDisplayLabel = "Studio Display";
    if (hasDisplay) input.displays = {{1, "Built-in"}, {2, "Studio Display"}};
    input.appearance = Appearance::dark;
    return input;
}

TEST(MainWindowTopBarContent, TabsByLanguageAndDisplay) {
    struct Case {
        Language language;
        bool hasDisplay;
        std::vector<std::string> titles;
        std::vector<bool> available;
        std::vector<bool> current;
        std::vector<std::string> toolTips;
    };
    const std::string noDisplayKorean = "디스플레이를 연결하거나 다시 검색하세요.";
    const std::vector<Case> cases{
        {Language::english,
         true,
         {"Adjust", "Modes", "Display", "Support"},
         {true, true, true, true},
         {true, false, false, false},
         {"Adjust · Ctrl+1", "Modes · Ctrl+2", "Display · Ctrl+3", "Support · Ctrl+4"}},
        {Language::korean,
         false,
         {"조정", "모드", "디스플레이", "지원"},
         {false, true, false, true},
         {false, false, false, true},
         {noDisplayKorean, "모드 · Ctrl+2", noDisplayKorean, "지원 · Ctrl+4"}},
    };
    for (const auto& testCase : cases) {
        // The text is chosen from hasDisplay alone, so another case with the same flag would be
        // reported under the wrong name.
        SCOPED_TRACE(testCase.hasDisplay ? "english with display" : "korean without display");
        const auto content = MainWindowTopBarContent::make(topBarInput(testCase.language, testCase.hasDisplay));
        // Stops the test on a wrong count, because the loop below indexes four tabs.
        ASSERT_EQ(content.tabs.size(), 4u);
        for (std::size_t index = 0; index < 4; ++index) {
            const auto& tab = content.tabs[index];
            SCOPED_TRACE(tab.title);
            EXPECT_EQ(tab.title, testCase.titles[index]);
            EXPECT_EQ(tab.shortcutDigit, static_cast<int>(index) + 1);
            EXPECT_EQ(tab.isAvailable, testCase.available[index]);
            EXPECT_EQ(tab.isCurrent, testCase.current[index]);
            EXPECT_EQ(tab.opacity, tab.isAvailable ? 1.0 : 0.48);
            EXPECT_EQ(tab.toolTip, testCase.toolTips[index]);
            // Only the Korean case has unavailable tabs, so comparing with the Korean reason is
            // enough here.
            EXPECT_EQ(tab.accessibilityHint, tab.isAvailable ? "" : noDisplayKorean);
        }
    }
    // The unavailable tab's reason is translated in English.
    const auto english = MainWindowTopBarContent::make(topBarInput(Language::english, false));
    EXPECT_NE(english.tabs[0].toolTip, noDisplayKorean);
    // The check above passes for any different wording, so this one also rules out a Korean word
    // left inside the text.
    EXPECT_EQ(english.tabs[0].toolTip.find("디스플레이"), std::string::npos);
}

TEST(MainWindowTopBarContent, PickerAppearanceAndInset) {
    auto content = MainWindowTopBarContent::make(topBarInput(Language::korean, true));
    EXPECT_EQ(content.displayPickerTitle, "Studio Display");
    ASSERT_EQ(content.displayPickerItems.size(), 2u);
    EXPECT_EQ(content.displayPickerItems[0].title, "Built-in");
    EXPECT_EQ(content.appearanceSymbol, "moon");
    EXPECT_EQ(content.appearanceLabel, "다크");
    EXPECT_EQ(content.appearanceDetail, "항상 어두운 화면으로 표시합니다.");
    ASSERT_EQ(content.appearanceItems.size(), 3u);
    EXPECT_FALSE(content.appearanceItems[0].isSelected);
    EXPECT_TRUE(content.appearanceItems[2].isSelected);
    // isFullScreen is left at its default here; setting it below brings the inset to 26.
    EXPECT_EQ(content.leadingInset, 84);

    auto input = topBarInput(Language::english, false);
    input.isFullScreen = true;
    content = MainWindowTopBarContent::make(input);
    EXPECT_EQ(content.displayPickerTitle, "No Displays");
    EXPECT_TRUE(content.displayPickerItems.empty());
    EXPECT_EQ(content.appearanceLabel, "Dark");
    EXPECT_EQ(content.leadingInset, 26);
}

} // namespace
} // namespace ulvo
