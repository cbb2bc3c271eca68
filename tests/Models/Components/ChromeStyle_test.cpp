/*
 * Checks the tokens, opacities and sizes that the chrome style functions return for panels, chips,
 * hardware write tags and symbol tiles in the light and dark schemes. Panels and chips run through
 * tables of cases, while tags and tiles are asked for directly. Each function is called with plain
 * arguments and its result is read at once, so the tests share no state and can run in any order.
 * Colours are compared as a token with an opacity, not as a resolved colour, so changing how a
 * token looks leaves these expectations alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Models/Components/ChromeStyle.h"

namespace ulvo::test {
namespace {

using ChromeToken = ThemeToken;
using ChromeScheme = ColorScheme;

// In these rows the kind decides the tokens and the fill opacity, while the scheme moves the
// border opacity and the shadow. A soft panel keeps panelFill at 0.98 in both schemes, but its
// border goes from 0.64 in light to 0.82 in dark.
TEST(ChromeStyleTest, CardsFadeAndShadowDifferentlyPerScheme) {
    struct PanelStyleCase {
        PanelKind kind;
        ChromeScheme scheme;
        PanelStyle expected;
    };
    const PanelStyleCase cases[] = {
        {PanelKind::soft,
         ChromeScheme::light,
         {{ChromeToken::panelFill, 0.98}, {ChromeToken::border, 0.64}, {0.04, 3, 5}}},
        {PanelKind::soft,
         ChromeScheme::dark,
         {{ChromeToken::panelFill, 0.98}, {ChromeToken::border, 0.82}, {0.04, 3, 1}}},
        {PanelKind::hero,
         ChromeScheme::light,
         {{ChromeToken::panelFill, 0.99}, {ChromeToken::borderStrong, 0.74}, {0.08, 14, 6}}},
        {PanelKind::hero,
         ChromeScheme::dark,
         {{ChromeToken::panelFill, 0.99}, {ChromeToken::borderStrong, 0.86}, {0.05, 3, 1}}},
    };
    for (const auto& testCase : cases) {
        // The whole style is compared in one go, so the message has to tell which row failed. The
        // casts let the two enums print as plain numbers.
        EXPECT_EQ(panelStyle(testCase.kind, testCase.scheme), testCase.expected)
            << static_cast<int>(testCase.kind) << "/" << static_cast<int>(testCase.scheme);
    }
}

// The rows vary prominence, scheme, press and enablement. Pressing adds 0.08 to the fill opacity
// of a coloured chip, so a light warning chip goes from 0.11 to 0.19, while a neutral chip stays
// at 0.98. Disabling keeps the accent fill and border but switches the text to the secondary label
// and dims the chip to 0.55.
TEST(ChromeStyleTest, ChipsTakeTheirProminencesColoursAndReactToPressAndDisable) {
    struct ChipStyleCase {
        const char* name;
        ChipProminence prominence;
        ChromeScheme scheme;
        bool pressed;
        bool enabled;
        TokenFill fill;
        TokenFill border;
        ChipTextSource textSource;
        // Counts only when textSource is Source::token. The other rows still have to supply a
        // value, because the initialisers are positional and opacity comes after it.
        ChromeToken textToken;
        double opacity;
    };
    using P = ChipProminence;
    using Source = ChipTextSource;
    const ChipStyleCase cases[] = {
        {"neutral light",
         P::neutral,
         ChromeScheme::light,
         false,
         true,
         {ChromeToken::panelFill, 0.98},
         {ChromeToken::border, 0.72},
         Source::primaryLabel,
         ChromeToken::textPrimary,
         1},
        {"neutral keeps its fill pressed",
         P::neutral,
         ChromeScheme::dark,
         true,
         true,
         {ChromeToken::panelFill, 0.98},
         {ChromeToken::border, 0.82},
         Source::primaryLabel,
         ChromeToken::textPrimary,
         1},
        {"accent",
         P::accent,
         ChromeScheme::light,
         false,
         true,
         {ChromeToken::accent, 0.94},
         {ChromeToken::accent, 0.44},
         Source::token,
         ChromeToken::onAccent,
         1},
        {"accent pressed",
         P::accent,
         ChromeScheme::dark,
         true,
         true,
         {ChromeToken::accent, 0.94 + 0.08},
         {ChromeToken::accent, 0.62},
         Source::token,
         ChromeToken::onAccent,
         1},
        {"warning dark",
         P::warning,
         ChromeScheme::dark,
         false,
         true,
         {ChromeToken::warning, 0.16},
         {ChromeToken::warning, 0.46},
         Source::token,
         ChromeToken::warning,
         1},
        {"warning light pressed",
         P::warning,
         ChromeScheme::light,
         true,
         true,
         {ChromeToken::warning, 0.11 + 0.08},
         {ChromeToken::warning, 0.34},
         Source::token,
         ChromeToken::warning,
         1},
        {"destructive light",
         P::destructive,
         ChromeScheme::light,
         false,
         true,
         {ChromeToken::destructive, 0.10},
         {ChromeToken::destructive, 0.32},
         Source::token,
         ChromeToken::destructive,
         1},
        {"destructive dark pressed",
         P::destructive,
         ChromeScheme::dark,
         true,
         true,
         {ChromeToken::destructive, 0.14 + 0.08},
         {ChromeToken::destructive, 0.42},
         Source::token,
         ChromeToken::destructive,
         1},
        {"disabled accent",
         P::accent,
         ChromeScheme::light,
         false,
         false,
         {ChromeToken::accent, 0.94},
         {ChromeToken::accent, 0.44},
         Source::secondaryLabel,
         ChromeToken::onAccent,
         0.55},
    };
    for (const auto& testCase : cases) {
        const auto style =
            chipStyle(testCase.prominence, testCase.scheme, testCase.pressed, testCase.enabled, TextSize::standard);
        EXPECT_EQ(style.fill.token, testCase.fill.token) << testCase.name;
        // The fill is checked in two parts because a pressed opacity is a sum, and a sum of
        // doubles can differ from the expected one in its last bits. The border carries no such
        // sum in the table, so it is compared exactly and as a whole.
        EXPECT_NEAR(style.fill.opacity, testCase.fill.opacity, 1e-12) << testCase.name;
        EXPECT_EQ(style.border, testCase.border) << testCase.name;
        EXPECT_EQ(style.textSource, testCase.textSource) << testCase.name;
        if (testCase.textSource == Source::token) {
            EXPECT_EQ(style.textToken, testCase.textToken) << testCase.name;
        }
        EXPECT_DOUBLE_EQ(style.opacity, testCase.opacity) << testCase.name;
    }
    // The chip grows with the text size.
    for (const auto& [size, height] : {std::pair{TextSize::standard, 30.0}, std::pair{TextSize::large, 34.0},
                                       std::pair{TextSize::extraLarge, 40.0}, std::pair{TextSize::veryLarge, 46.0}}) {
        // Only the text size varies here, so a failure points to the height table and not to
        // prominence or state.
        EXPECT_DOUBLE_EQ(chipStyle(P::neutral, ChromeScheme::light, false, true, size).minimumHeight, height);
    }
}

TEST(ChromeStyleTest, TheHardwareWriteTagAndSymbolTileUseTheirTokens) {
    // One regular light tag and one compact dark tag cover both values of each argument. The
    // scheme shows in the fill opacity, 0.09 against 0.14, and compactness in the padding and the
    // caption.
    const auto light = hardwareWriteTagStyle(ChromeScheme::light, false);
    const auto compactDark = hardwareWriteTagStyle(ChromeScheme::dark, true);
    EXPECT_EQ(light.fill, (TokenFill{ChromeToken::warning, 0.09}));
    EXPECT_EQ(compactDark.fill, (TokenFill{ChromeToken::warning, 0.14}));
    EXPECT_EQ(light.border, (TokenFill{ChromeToken::warning, 0.3}));
    EXPECT_EQ(light.text, (TokenFill{ChromeToken::warning, 1.0}));
    EXPECT_EQ(std::pair(light.horizontalPadding, light.verticalPadding), std::pair(7.0, 3.0));
    EXPECT_EQ(std::pair(compactDark.horizontalPadding, compactDark.verticalPadding), std::pair(6.0, 2.0));
    EXPECT_FALSE(light.usesSmallerCaption);
    EXPECT_TRUE(compactDark.usesSmallerCaption);
    // Only size changes between the regular and compact tag.
    auto compactLight = hardwareWriteTagStyle(ChromeScheme::light, true);
    // The three size members are overwritten with the regular tag's values, so the comparison
    // below fails if compactness changes anything else, including a member added to the style
    // later.
    compactLight.horizontalPadding = light.horizontalPadding;
    compactLight.verticalPadding = light.verticalPadding;
    compactLight.usesSmallerCaption = false;
    EXPECT_EQ(compactLight, light);

    // The dark tile has the fainter fill, 0.34 against 0.52, the reverse of the tag, whose fill is
    // stronger in dark.
    EXPECT_EQ(symbolTileStyle(ChromeScheme::dark).fill, (TokenFill{ChromeToken::accentSoft, 0.34}));
    EXPECT_EQ(symbolTileStyle(ChromeScheme::light).fill, (TokenFill{ChromeToken::accentSoft, 0.52}));
    EXPECT_EQ(symbolTileStyle(ChromeScheme::light).border, (TokenFill{ChromeToken::border, 0.7}));
}

} // namespace
} // namespace ulvo::test
