/*
 * Checks the sizes, colours and selection rules of two kinds of choice control: a segmented track
 * and the buttons that switch the appearance. The styles come from plain functions of state and
 * colour scheme. For the appearance buttons, the option list and the check for a selected button
 * must be given the same includeSystem value, because leaving out the system button changes which
 * of the others is shown as selected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Models/Components/ChoiceControlStyle.h"

namespace ulvo::test {
namespace {

TEST(ChoiceControlStyleTest, SegmentsShareTheTrackAndShowTheirSelection) {
    // The track loses 2 at either edge and 1 for each gap: 300 - 4 - 2 = 294, or 98 for each of
    // three segments.
    EXPECT_DOUBLE_EQ(segmentWidthFor(300, 3), (300 - 2 * 2 - 2 * 1) / 3.0);
    EXPECT_DOUBLE_EQ(segmentWidthFor(300, 1), 296);
    EXPECT_DOUBLE_EQ(segmentWidthFor(300, 0), 0) << "no segments, no division by zero";
    // Four segments need 4 for the edges and 3 for the gaps, so 3 - 7 would be negative and 0 is
    // returned.
    EXPECT_DOUBLE_EQ(segmentWidthFor(3, 4), 0) << "a track too small never gives a negative width";

    struct SegmentStyleCase {
        bool selected;
        bool enabled;
        ColorScheme scheme;
        SegmentStyle expected;
    };
    using T = ThemeToken;
    // The scheme sets the opacities, and selection decides the fill, the border and the font
    // weight.
    const SegmentStyleCase cases[] = {
        {true,
         true,
         ColorScheme::light,
         {TokenFill{T::accentSoft, 0.96}, TokenFill{T::accent, 0.42}, T::textPrimary, FontWeight::semibold}},
        {true,
         true,
         ColorScheme::dark,
         {TokenFill{T::accentSoft, 0.88}, TokenFill{T::accent, 0.56}, T::textPrimary, FontWeight::semibold}},
        {false, true, ColorScheme::dark, {std::nullopt, std::nullopt, T::textMuted, FontWeight::medium}},
        // A disabled picker keeps the selected segment's fill and border but mutes its text.
        {true,
         false,
         ColorScheme::light,
         {TokenFill{T::accentSoft, 0.96}, TokenFill{T::accent, 0.42}, T::textMuted, FontWeight::semibold}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(segmentStyle(testCase.selected, testCase.enabled, testCase.scheme), testCase.expected)
            << testCase.selected << testCase.enabled << static_cast<int>(testCase.scheme);
    }
    EXPECT_DOUBLE_EQ(segmentTrackStyle(ColorScheme::light, true).fill.opacity, 0.62);
    EXPECT_DOUBLE_EQ(segmentTrackStyle(ColorScheme::dark, true).fill.opacity, 0.46);
    // A disabled track has an opacity of its own, separate from that of its fill.
    EXPECT_DOUBLE_EQ(segmentTrackStyle(ColorScheme::dark, false).opacity, 0.55);
    EXPECT_EQ(selectedValue(true, Language::english), "Selected");
    EXPECT_EQ(selectedValue(true, Language::korean), "선택됨");
    EXPECT_EQ(selectedValue(false, Language::english), "");
}

TEST(ChoiceControlStyleTest, AppearanceButtonsShowTheChosenOrTheDesktopsScheme) {
    using A = Appearance;
    using S = ColorScheme;
    struct AppearanceSelectionCase {
        const char* name;
        A current;
        bool includeSystem;
        // Matters only when system is chosen and has no button: dark then selects the dark button.
        // With light chosen, a dark value here is ignored.
        S effective;
        std::vector<A> selected;
    };
    const AppearanceSelectionCase cases[] = {
        {"three buttons, system: only system", A::system, true, S::dark, {A::system}},
        {"three buttons, dark", A::dark, true, S::dark, {A::dark}},
        {"two buttons follow a dark desktop", A::system, false, S::dark, {A::dark}},
        {"two buttons follow a light desktop", A::system, false, S::light, {A::light}},
        {"two buttons, forced light on a dark desktop", A::light, false, S::dark, {A::light}},
    };
    for (const auto& testCase : cases) {
        // Collects each selected button, so a row also fails when two are selected at once or none
        // is.
        std::vector<A> selected;
        for (const auto button : appearanceSwitcherOptions(testCase.includeSystem)) {
            if (appearanceButtonIsSelected(button, testCase.current, testCase.includeSystem, testCase.effective)) {
                selected.push_back(button);
            }
        }
        EXPECT_EQ(selected, testCase.selected) << testCase.name;
    }
    EXPECT_EQ(appearanceSwitcherOptions(true), (std::vector<A>{A::system, A::light, A::dark}));
    EXPECT_EQ(appearanceSwitcherOptions(false), (std::vector<A>{A::light, A::dark}));
    EXPECT_EQ(appearanceSymbolName(A::system), "circle.lefthalf.filled");
    EXPECT_EQ(appearanceSymbolName(A::light), "sun.max");
    EXPECT_EQ(appearanceSymbolName(A::dark), "moon");
    EXPECT_EQ(appearanceButtonAccessibilityLabel(A::dark, Language::english), "Appearance: Dark");
    EXPECT_EQ(appearanceButtonAccessibilityLabel(A::light, Language::korean), "화면 모드: 라이트");
}

TEST(ChoiceControlStyleTest, AppearanceButtonSizesFollowCompactnessAndTextSize) {
    struct AppearanceMetricsCase {
        bool compact;
        TextSize size;
        double minimumHeight;
        double symbolSize;
        bool showsText;
    };
    // At large the symbol grows by 1.06: 10 becomes 10.6 and 11 becomes 11.66. The heights do not
    // follow that factor, as compact 30 and regular 32 both become 34. Compact buttons hide their
    // text at standard and large sizes but show it at veryLarge.
    const AppearanceMetricsCase cases[] = {
        {true, TextSize::standard, 30, 10, false},   {false, TextSize::standard, 32, 11, true},
        {true, TextSize::large, 34, 10.6, false},    {false, TextSize::large, 34, 11.66, true},
        {true, TextSize::veryLarge, 46, 13.2, true},
    };
    for (const auto& testCase : cases) {
        const auto metrics = appearanceButtonMetrics(testCase.compact, testCase.size);
        const auto label = std::string(testCase.compact ? "compact " : "regular ") + rawValue(testCase.size);
        EXPECT_DOUBLE_EQ(metrics.minimumHeight, testCase.minimumHeight) << label;
        // A scaled size such as 11 × 1.06 may differ from the literal in its last binary digits,
        // so a tolerance is used here.
        EXPECT_NEAR(metrics.symbolSize, testCase.symbolSize, 1e-9) << label;
        EXPECT_EQ(metrics.showsText, testCase.showsText) << label;
    }
    const auto selected = appearanceButtonStyle(true, ColorScheme::light);
    EXPECT_EQ(selected.fill, (TokenFill{ThemeToken::accentSoft, 0.92}));
    EXPECT_EQ(selected.border, (TokenFill{ThemeToken::accent, 0.40}));
    const auto plain = appearanceButtonStyle(false, ColorScheme::dark);
    EXPECT_EQ(plain.fill, (TokenFill{ThemeToken::panelFill, 0.18}));
    // An unselected button keeps a faint fill without a border, unlike an unselected segment,
    // which has neither.
    EXPECT_EQ(plain.border, std::nullopt);
    EXPECT_EQ(plain.text, ThemeToken::textMuted);
}

} // namespace
} // namespace ulvo::test
