/*
 * Checks the fixed content shown when no display is connected: an explanation block for a
 * requested page and the item list of the support page. Both are built from a language alone,
 * apart from the page name in the explanation's element id. The support items carry ids and focus
 * targets that a scroll request uses to find its section, so the ids have to stay the same in
 * every language while the texts change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/MainWindow/NoDisplayStateContent.h"

namespace ulvo {
namespace {

TEST(NoDisplayStateContentTest, ExplanationNamesTheRequestedPageOnlyInItsElementID) {
    const auto adjust = NoDisplayExplanationContent::make(MainWindowTaskRoute::adjust, Language::korean);
    const auto display = NoDisplayExplanationContent::make(MainWindowTaskRoute::display, Language::korean);
    EXPECT_EQ(adjust.elementID, "no-display-explanation-adjust");
    EXPECT_EQ(display.elementID, "no-display-explanation-display");
    EXPECT_EQ(adjust.title, "디스플레이 없음");
    EXPECT_EQ(adjust.rescanTitle, "디스플레이 다시 검색");
    EXPECT_EQ(adjust.settingsTitle, "설정 열기");
    // Overwriting the id in a copy lets a single equality check cover all other fields, including
    // the description, which is not spelled out in this test.
    auto sameTexts = display;
    sameTexts.elementID = adjust.elementID;
    EXPECT_EQ(sameTexts, adjust) << "the texts do not depend on the page";
}

// Order is part of the expectation, since the page shows the items from top to bottom.
TEST(NoDisplayStateContentTest, SupportStateOrderAnchorsAndFocus) {
    using Kind = NoDisplaySupportItem::Kind;
    const auto items = noDisplaySupportItems(Language::korean);
    struct ExpectedItem {
        Kind kind;
        const char* title;
        const char* elementID;
        // Set only on the two headers that a window target can lead to. The other headers have an
        // id but cannot receive focus this way.
        std::optional<MainWindowTarget> focus;
    };
    // Headers with a target use the "main-window-subsection-" prefix. The other two build their id
    // from the Korean title, so changing that title changes the id as well. Items that are not
    // headers have an empty id.
    const ExpectedItem expected[] = {
        {Kind::header, "실시간 상태", "main-window-subsection-supportLiveHealth", MainWindowTarget::supportLiveHealth},
        {Kind::unavailable, "디스플레이 없음", "", std::nullopt},
        {Kind::rescanButton, "디스플레이 다시 검색", "", std::nullopt},
        {Kind::header, "문제 해결", "no-display-support-문제 해결", std::nullopt},
        {Kind::header, "최근 변경", "no-display-support-최근 변경", std::nullopt},
        {Kind::journal, "", "", std::nullopt},
        {Kind::header, "복구", "main-window-subsection-supportRecovery", MainWindowTarget::supportRecovery},
        {Kind::settingsLink, "리포트, 파일, 단축키, 보기 및 초기화 설정 열기", "", std::nullopt},
    };
    // Stops before the loop, which uses one index for both lists.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index].kind, expected[index].kind) << index;
        EXPECT_EQ(items[index].title, expected[index].title) << index;
        EXPECT_EQ(items[index].elementID, expected[index].elementID) << index;
        EXPECT_EQ(items[index].focusTarget, expected[index].focus) << index;
    }
    // In English every text follows the localization call, and the ids stay as they are.
    const auto english = noDisplaySupportItems(Language::english);
    ASSERT_EQ(english.size(), items.size());
    for (std::size_t index = 0; index < english.size(); ++index) {
        // Compared with the Korean list entry by entry, so ids that contain Korean text must stay
        // Korean in English too. That is why only title and description are searched for Hangul
        // below.
        EXPECT_EQ(english[index].elementID, items[index].elementID);
        for (const auto& text : {english[index].title, english[index].description}) {
            // Looks for leftover Korean instead of exact English wording, so a text without a
            // translation fails while rewording does not.
            EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
        }
    }
    const auto explanation = NoDisplayExplanationContent::make(MainWindowTaskRoute::adjust, Language::english);
    for (const auto& text :
         {explanation.title, explanation.description, explanation.rescanTitle, explanation.settingsTitle}) {
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
    }
}

TEST(NoDisplayStateContentTest, ScrollsOnlyToSupportSectionsAndOnlyAfterARequest) {
    // Goes through every window target, so a new one must give no destination unless it is added
    // to the condition.
    for (const auto target : mainWindowTargetAllCases) {
        const auto destination = noDisplaySupportScrollDestination(target);
        if (target == MainWindowTarget::supportLiveHealth || target == MainWindowTarget::supportRecovery) {
            // Built with the same prefix as the header ids above; a destination that differed from
            // the element id would find nothing to scroll to.
            EXPECT_EQ(destination, "main-window-subsection-" + rawValue(target));
        } else {
            EXPECT_EQ(destination, std::nullopt) << rawValue(target);
        }
    }
    // The argument acts as a count of requests: zero means none was made, and the first one is
    // enough to scroll.
    EXPECT_FALSE(noDisplaySupportScrollsOnAppear(0)) << "a fresh window stays at the top";
    EXPECT_TRUE(noDisplaySupportScrollsOnAppear(1));
}

} // namespace
} // namespace ulvo
