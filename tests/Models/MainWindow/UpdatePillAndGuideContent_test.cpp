/*
 * Checks the content of two small pieces of interface: a pill offering an update and a
 * getting-started guide. For the pill, an update state first becomes an optional pair of versions,
 * from which the texts are made; its colours depend on the scheme alone. For the guide, the tests
 * cover its texts, the choice of button layout and a height calculation.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/MainWindow/GettingStartedGuideContent.h"
#include "Models/MainWindow/UpdateStatusPillContent.h"

namespace ulvo {
namespace {

TEST(UpdateStatusPillContentTest, PresentOnlyWhileAnUpdateIsOffered) {
    const AppVersion current{"1.2", "40"};
    const AppVersion latest{"1.3", "45"};
    using Case = AppUpdateState::Case;
    EXPECT_EQ(AppUpdateSidebarPresentation::of(AppUpdateState::updateAvailable(current, latest)),
              (AppUpdateSidebarPresentation{current, latest}));
    // These kinds are built without versions and give no presentation, so a caller gets an empty
    // optional and has nothing to show.
    for (const auto kind : {Case::checking, Case::unsupported, Case::unavailable}) {
        EXPECT_EQ(AppUpdateSidebarPresentation::of(AppUpdateState::of(kind)), std::nullopt);
    }
    // This state does carry a version but offers no newer one, so it gives no presentation either.
    EXPECT_EQ(AppUpdateSidebarPresentation::of(AppUpdateState::currentState(current)), std::nullopt);
}

TEST(UpdateStatusPillContentTest, TextsPerLanguageAndColoursPerScheme) {
    const AppUpdateSidebarPresentation presentation{{"1.2", "40"}, {"1.3", "45"}};
    const auto english = UpdateStatusPillTexts::make(presentation, Language::english);
    EXPECT_EQ(english.title, "Update available");
    EXPECT_EQ(english.currentVersionLine, "Current 1.2 (40)");
    EXPECT_EQ(english.latestVersionLine, "Latest 1.3 (45)");
    // Not a plain join of the lines above: inside the sentence, "current" and "latest" are in
    // lower case.
    EXPECT_EQ(english.accessibilityLabel, "Update available, current 1.2 (40), latest 1.3 (45)");
    EXPECT_EQ(english.installHint, "Download and install the update");
    const auto korean = UpdateStatusPillTexts::make(presentation, Language::korean);
    EXPECT_EQ(korean.title, "새 버전 있음");
    EXPECT_EQ(korean.currentVersionLine, "현재 1.2 (40)");
    EXPECT_EQ(korean.latestVersionLine, "최신 1.3 (45)");
    EXPECT_EQ(korean.accessibilityLabel, "새 버전 있음, 현재 1.2 (40), 최신 1.3 (45)");
    EXPECT_EQ(korean.installHint, "업데이트 다운로드 및 설치");

    const auto dark = UpdateStatusPillColors::of(ColorScheme::dark);
    const auto light = UpdateStatusPillColors::of(ColorScheme::light);
    // Both schemes use the same two tokens; the three numbers are what differ, the first two being
    // higher in dark and the last higher in light.
    EXPECT_EQ(dark, (UpdateStatusPillColors{ThemeToken::warning, ThemeToken::textMuted, 0.14, 0.34, 0.78}));
    EXPECT_EQ(light, (UpdateStatusPillColors{ThemeToken::warning, ThemeToken::textMuted, 0.10, 0.24, 0.86}));
}

TEST(GettingStartedGuideContentTest, TextsButtonsAndCentring) {
    const auto korean = GettingStartedGuideContent::make(Language::korean);
    EXPECT_EQ(korean.title, "Ulvo 시작 안내");
    EXPECT_EQ(korean.skipTitle, "건너뛰기");
    EXPECT_EQ(korean.finishTitle, "시작하기");
    const auto english = GettingStartedGuideContent::make(Language::english);
    for (const auto& text : {english.title, english.summary, english.skipTitle, english.finishTitle}) {
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
    }

    struct ArrangementCase {
        double available;
        double needed;
        GettingStartedGuideButtonArrangement expected;
    };
    // An exact fit still counts as fitting: 250 of 250 stays side by side, while 249.5, half a
    // unit short, stacks the buttons.
    const ArrangementCase arrangements[] = {
        {400, 250, GettingStartedGuideButtonArrangement::sideBySide},
        {250, 250, GettingStartedGuideButtonArrangement::sideBySide},
        {249.5, 250, GettingStartedGuideButtonArrangement::stacked},
    };
    for (const auto& c : arrangements) {
        EXPECT_EQ(gettingStartedGuideButtonArrangement(c.available, c.needed), c.expected) << c.available;
    }

    struct CentringCase {
        double available;
        double frame;
    };
    // The frame is the available height less 48, and never negative: 620 gives 572, 48 gives 0,
    // and 20 would give -28 but is held at 0. NaN must be turned into 0 as well; comparisons with
    // it are false, so a simple maximum may let it through depending on argument order.
    const CentringCase centring[] = {{620, 572}, {48, 0}, {20, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : centring) {
        EXPECT_EQ(GettingStartedGuideMetrics::centringFrameMinimumHeight(c.available), c.frame) << c.available;
    }
}

} // namespace
} // namespace ulvo
