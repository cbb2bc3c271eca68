/*
 * Checks the texts and timing of the card that offers to undo a recent change, and the texts of
 * the color correction toggle. promptFor builds a prompt with Korean texts and a fixed creation
 * time, and promptSecondsLater supplies the "now" handed to the countdown functions and to make.
 * Content is then built from prompt, time, compactness and language, so the results don't depend
 * on the real clock. English output is also searched for leftover Hangul.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Components/RecentChangeRecoveryPromptContent.h"
#include "Models/Components/SoftwareColorCorrectionToggleContent.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo {
namespace {

// A fixed instant keeps the countdown repeatable. Its calendar day doesn't matter, as the tests
// use just offsets from it.
const Date promptPublishedAt = Date{} + std::chrono::hours(24 * 365 * 56);

// Going through a double duration allows fractions such as 0.2 and negative offsets for a time
// before publication. The cast cuts the result to whole clock ticks.
Date promptSecondsLater(double seconds) {
    return promptPublishedAt + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// Display ids count up from 1 in the order of the names, and identities derive from the names, so
// names must differ for targets to have distinct identities. The presentation is left at its
// default, which the content test expects to be expanded.
RecentChangeRecoveryPrompt promptFor(const std::vector<std::string>& names) {
    RecentChangeRecoveryPrompt prompt;
    prompt.id = UUID::random();
    for (std::size_t index = 0; index < names.size(); ++index) {
        prompt.targets.push_back({static_cast<DisplayID>(index + 1), "identity-" + names[index], names[index]});
    }
    // One name selects the singular texts and any other count the plural ones. The Korean card
    // must show this title unchanged.
    prompt.title = names.size() == 1 ? "방금 변경을 되돌릴 수 있어요" : "여러 화면 변경을 되돌릴 수 있어요";
    prompt.message = names.size() == 1 ? names.front() + "의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다."
                                       : std::to_string(names.size()) +
                                             "개 디스플레이의 색상 조정 변경을 직전 Ulvo 색상값으로 되돌립니다.";
    prompt.createdAt = promptPublishedAt;
    return prompt;
}

TEST(RecentChangeRecoveryPromptCountdownTest, CountsDownFromEightAndNeverBelowZero) {
    struct Case {
        double elapsed;
        int left;
    };
    const Case cases[] = {{0, 8}, {0.2, 8}, {1, 7}, {1.0001, 7}, {7, 1}, {7.9, 1}, {8, 0}, {8.5, 0}, {60, 0}, {-3, 8}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.elapsed);
        EXPECT_EQ(recentChangePromptSecondsLeft(promptPublishedAt, promptSecondsLater(testCase.elapsed)),
                  testCase.left);
    }
    // Redraws fall on whole seconds after publication, whenever the card was first drawn.
    EXPECT_EQ(recentChangePromptNextRedraw(promptPublishedAt, promptSecondsLater(0)), promptSecondsLater(1));
    // The redraw is aligned to publication, not to the current time: 2.4 leads to 3, where the
    // shown number changes, and not to 3.4.
    EXPECT_EQ(recentChangePromptNextRedraw(promptPublishedAt, promptSecondsLater(2.4)), promptSecondsLater(3));
    // Before publication the next whole second can be publication itself, here half a second away.
    EXPECT_EQ(recentChangePromptNextRedraw(promptPublishedAt, promptSecondsLater(-0.5)), promptPublishedAt);
}

// A single target is named, while several are given as a count. Fallback display names are
// translated in both directions, and a suffix such as "(LVDS1)" is kept. The card past its time,
// at 9 seconds, still reads 0 and not a negative number.
TEST(RecentChangeRecoveryPromptContentTest, TextsForOneAndSeveralTargetsInBothLanguages) {
    struct Case {
        std::vector<std::string> names;
        Language language;
        double elapsed;
        const char* countdown;
        const char* countdownSpoken;
        const char* summary;
        const char* condensed;
    };
    const Case cases[] = {
        {{"Studio Display"},
         Language::korean,
         0,
         "8초 뒤 줄어듭니다",
         "복구 알림이 8초 뒤 줄어듭니다",
         "대상: Studio Display",
         "최근 변경 · 화면 1개 · 되돌리기"},
        {{"Studio Display"},
         Language::english,
         3,
         "Minimizes in 5s",
         "Recovery alert minimizes in 5 seconds",
         "Target: Studio Display",
         "Recent change · 1 screen · Undo"},
        // The platform's fallback name reads in the card's language, as the message above it does.
        {{"Built-in Display (LVDS1)"},
         Language::korean,
         0,
         "8초 뒤 줄어듭니다",
         "복구 알림이 8초 뒤 줄어듭니다",
         "대상: 내장 디스플레이 (LVDS1)",
         "최근 변경 · 화면 1개 · 되돌리기"},
        {{"내장 디스플레이"},
         Language::english,
         0,
         "Minimizes in 8s",
         "Recovery alert minimizes in 8 seconds",
         "Target: Built-in Display",
         "Recent change · 1 screen · Undo"},
        {{"A", "B", "C"},
         Language::korean,
         9,
         "0초 뒤 줄어듭니다",
         "복구 알림이 0초 뒤 줄어듭니다",
         "대상: 3개 화면",
         "최근 변경 · 화면 3개 · 되돌리기"},
        {{"A", "B", "C"},
         Language::english,
         7.5,
         "Minimizes in 1s",
         "Recovery alert minimizes in 1 seconds",
         "Target: 3 screens",
         "Recent change · 3 screens · Undo"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.summary);
        const auto prompt = promptFor(testCase.names);
        const auto content = RecentChangeRecoveryPromptContent::make(prompt, promptSecondsLater(testCase.elapsed),
                                                                     false, testCase.language);
        EXPECT_TRUE(content.isExpanded);
        EXPECT_EQ(content.countdownText, testCase.countdown);
        EXPECT_EQ(content.countdownAccessibilityLabel, testCase.countdownSpoken);
        // targetSummary is optional, and comparing it with plain text also fails when it is empty,
        // so no separate has_value check is needed.
        EXPECT_EQ(content.targetSummary, testCase.summary);
        EXPECT_EQ(content.condensedTitle, testCase.condensed);
        EXPECT_FALSE(RecentChangeRecoveryPromptContent::make(prompt, promptPublishedAt, true, testCase.language)
                         .targetSummary.has_value())
            << "compact cards show no summary line";
    }
}

// The condensed state clears isExpanded, yet the full card's texts must still be filled in and
// translated.
TEST(RecentChangeRecoveryPromptContentTest, EnglishCardReadsUndoAndHasNoKoreanLeft) {
    auto prompt = promptFor({"Studio Display", "LG"});
    prompt.presentation = RecentChangeRecoveryPromptPresentation::condensed;
    const auto english = RecentChangeRecoveryPromptContent::make(prompt, promptPublishedAt, false, Language::english);
    EXPECT_FALSE(english.isExpanded);
    EXPECT_EQ(english.undoTitle, "Undo") << "the table's word for the button, not the fallback's";
    // The braced list needs elements of one type, so the optional targetSummary can't join it. A
    // new text field is covered once it is added here.
    for (const auto& text : {english.header, english.title, english.message, english.undoTitle, english.undoHelp,
                             english.keepTitle, english.keepHelp, english.condensedTitle}) {
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
    }
    EXPECT_EQ(english.message,
              "Reverts the recent color adjustment change on 2 displays to previous Ulvo color values.");

    const auto korean = RecentChangeRecoveryPromptContent::make(prompt, promptPublishedAt, false, Language::korean);
    EXPECT_EQ(korean.header, "최근 변경 복구");
    EXPECT_EQ(korean.undoTitle, "되돌리기");
    EXPECT_EQ(korean.keepTitle, "이 설정 유지");
    EXPECT_EQ(korean.title, prompt.title);
}

// The flag alone switches the help between color values and display configuration; the rest of the
// prompt is built the same way for each case.
TEST(RecentChangeRecoveryPromptContentTest, UndoHelpNamesWhatUndoPutsBack) {
    struct Case {
        bool undoesDisplayConfiguration;
        Language language;
        const char* help;
    };
    const Case cases[] = {
        {false, Language::korean, "방금 적용한 Ulvo 화면 색감 변경만 이전 값으로 되돌립니다."},
        {false, Language::english, "Reverts only the Ulvo screen color change just applied to its previous values."},
        {true, Language::korean, "방금 바꾼 해상도나 화면 배치만 이전 화면 구성으로 되돌립니다."},
        {true, Language::english,
         "Reverts only the resolution or arrangement change just made to the previous display configuration."},
    };
    for (const auto& testCase : cases) {
        auto prompt = promptFor({"Studio Display"});
        prompt.undoesDisplayConfiguration = testCase.undoesDisplayConfiguration;
        EXPECT_EQ(RecentChangeRecoveryPromptContent::make(prompt, promptPublishedAt, false, testCase.language).undoHelp,
                  testCase.help);
    }
}

// The detail for the off state must say that slider values are still saved and return when the
// setting is switched on.
TEST(SoftwareColorCorrectionToggleContentTest, DetailFollowsTheSetting) {
    EXPECT_EQ(SoftwareColorCorrectionToggleContent::make(true, Language::korean).detailText,
              "Ulvo 색감/RGB 보정이 화면에 적용됩니다.");
    EXPECT_EQ(SoftwareColorCorrectionToggleContent::make(false, Language::korean).detailText,
              "꺼져 있어도 슬라이더 값은 저장됩니다. 다시 켜면 저장한 값이 화면에 보입니다.");
    // Both states are run in English because each has its own detail text to translate, while the
    // label must stay the same.
    for (const bool enabled : {true, false}) {
        const auto english = SoftwareColorCorrectionToggleContent::make(enabled, Language::english);
        EXPECT_EQ(english.label, "Apply adjusted color");
        for (const auto& text : {english.detailText, english.helpText}) {
            EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
        }
    }
}

} // namespace
} // namespace ulvo
