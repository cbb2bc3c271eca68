/*
 * Holds the unprefixed theme types to the same expectations as their Quillane-prefixed
 * counterparts, with the same expected colours. themeTokens picks a record from Palette by variant
 * and scheme, the subscript reads one RGB value from it, and tokenColor converts that value for
 * drawing. Some tests compare against literal colours; others compare tokens with each other, so
 * that a palette can be retuned without losing its structure. effectiveColorScheme is tested apart
 * from the tables, since it only settles which scheme to use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Models/Theme/ThemeTokens.h"

namespace ulvo::test {
namespace {

// Gives a weighted brightness for ordering colours. Green counts most and blue least, so equal
// steps in different channels do not weigh the same: {0, 10, 0} gives 7.152 and {0, 0, 10} gives
// 0.722. It works on the stored channel values without gamma correction, so use the results only
// to compare which colour is brighter.
double themeLuminance(const RGB& colour) {
    return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue;
}

// Variant, scheme and token together address one cell of the tables, and expected is the colour
// that cell has to hold.
struct ThemeTokenCase {
    ThemeVariant variant;
    ColorScheme scheme;
    ThemeToken token;
    RGB expected;
};

TEST(ThemeTokensTest, SelectedTokensHoldTheirTableValues) {
    using T = ThemeToken;
    using V = ThemeVariant;
    using S = ColorScheme;
    // These rows repeat the ones used for the Quillane-prefixed tokens, so an intended change to
    // one of these colours in both families has to be made in both tests.
    const ThemeTokenCase cases[] = {
        {V::warm, S::light, T::panelFill, {240, 240, 242}},
        {V::warm, S::light, T::border, {229, 229, 234}},
        {V::warm, S::dark, T::panelFill, {58, 58, 60}},
        {V::warm, S::dark, T::border, {72, 72, 76}},
        {V::warm, S::light, T::accent, {230, 122, 62}},
        {V::warm, S::light, T::accentText, {170, 80, 34}},
        {V::warm, S::light, T::onAccent, {29, 29, 31}},
        {V::warm, S::dark, T::onAccent, {28, 28, 30}},
        {V::warm, S::dark, T::warning, {255, 214, 10}},
        {V::precision, S::dark, T::accent, {245, 245, 243}},
        {V::precision, S::dark, T::onAccent, {14, 14, 13}},
        {V::precision, S::light, T::onAccent, {255, 255, 255}},
        {V::precision, S::light, T::destructive, {200, 54, 43}},
        {V::precision, S::dark, T::destructive, {255, 107, 94}},
        {V::precision, S::light, T::textMuted, {110, 110, 107}},
        {V::precision, S::dark, T::borderStrong, {47, 47, 44}},
    };
    for (const auto& testCase : cases) {
        const auto tokens = themeTokens(testCase.variant, testCase.scheme);
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, each
        // named by the streamed text.
        EXPECT_EQ(tokens[testCase.token], testCase.expected)
            << rawValue(testCase.variant) << (testCase.scheme == S::dark ? " dark " : " light ")
            << tokenName(testCase.token);
    }
}

TEST(ThemeTokensTest, TheVariantChoosesItsOwnTableAndTheRecordReadsInTokenOrder) {
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(themeTokens(ThemeVariant::warm, scheme), Palette::warmTokens(scheme));
        EXPECT_EQ(themeTokens(ThemeVariant::precision, scheme), Palette::precisionTokens(scheme));
        // Shows that the equalities above tell the variants apart: a themeTokens that ignored its
        // variant could not match two different records.
        EXPECT_NE(Palette::warmTokens(scheme), Palette::precisionTokens(scheme));
    }
    // The subscript reads the member of the same name, for every token.
    const auto tokens = Palette::warmTokens(ColorScheme::light);
    // Lists the members in token order so that position links a token to its field. Appending a
    // token without extending this array would make the loop index past its end, and swapping two
    // entries fails wherever their warm light colours differ.
    const RGB ThemeTokens::*members[] = {
        &ThemeTokens::background,    &ThemeTokens::surface,   &ThemeTokens::panelFill,   &ThemeTokens::textPrimary,
        &ThemeTokens::textSecondary, &ThemeTokens::textMuted, &ThemeTokens::textFaint,   &ThemeTokens::borderStrong,
        &ThemeTokens::border,        &ThemeTokens::accent,    &ThemeTokens::accentText,  &ThemeTokens::accentSoft,
        &ThemeTokens::onAccent,      &ThemeTokens::success,   &ThemeTokens::successText, &ThemeTokens::warning,
        &ThemeTokens::destructive,
    };
    for (std::size_t index = 0; index < themeTokenAllCases.size(); ++index) {
        EXPECT_EQ(tokens[themeTokenAllCases[index]], tokens.*members[index]) << index;
    }
    EXPECT_EQ(tokenName(ThemeToken::panelFill), "panelFill");
    EXPECT_EQ(tokenName(ThemeToken::destructive), "destructive");
}

TEST(ThemeTokensTest, TablesKeepTheirThemeWideProperties) {
    for (const auto variant : themeVariantAllCases) {
        const auto light = themeTokens(variant, ColorScheme::light);
        const auto dark = themeTokens(variant, ColorScheme::dark);
        for (const auto token : themeTokenAllCases) {
            // Applies to fills, borders and text alike, so a neutral that looks right in both
            // schemes still needs two distinct values.
            EXPECT_NE(light[token], dark[token])
                << rawValue(variant) << " " << tokenName(token) << " must differ between light and dark";
        }
        // The faint grey sits beyond the muted one: lighter on light, darker on dark.
        EXPECT_GT(themeLuminance(light.textFaint), themeLuminance(light.textMuted)) << rawValue(variant);
        EXPECT_LT(themeLuminance(dark.textFaint), themeLuminance(dark.textMuted)) << rawValue(variant);
        // Primary text contrasts with the background in both schemes.
        EXPECT_LT(themeLuminance(light.textPrimary), themeLuminance(light.background));
        // Tests the direction only: primary text is darker than its background in light and
        // lighter in dark. The size of the gap is not measured.
        EXPECT_GT(themeLuminance(dark.textPrimary), themeLuminance(dark.background));
    }
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto precision = Palette::precisionTokens(scheme);
        const auto warm = Palette::warmTokens(scheme);
        // Monochrome: every status colour but destructive is the primary text colour.
        for (const auto token : {ThemeToken::accent, ThemeToken::accentText, ThemeToken::success,
                                 ThemeToken::successText, ThemeToken::warning}) {
            // In precision, changing primary text therefore means changing these five tokens with
            // it. In dark they all equal {245, 245, 243}, the accent value checked below.
            EXPECT_EQ(precision[token], precision.textPrimary) << tokenName(token);
        }
        EXPECT_NE(precision.destructive, precision.textPrimary);
        // Panels in precision have no fill of their own, so surface and panelFill have to be
        // edited together.
        EXPECT_EQ(precision.surface, precision.panelFill);
        EXPECT_EQ(precision.textSecondary, warm.textSecondary);
    }
    const auto warmDark = Palette::warmTokens(ColorScheme::dark);
    const auto warmLight = Palette::warmTokens(ColorScheme::light);
    // The separate text tokens matter only on light in the warm palette; in dark the base colour
    // serves for text as well, so each pair has to stay equal there.
    EXPECT_EQ(warmDark.accentText, warmDark.accent);
    EXPECT_EQ(warmDark.successText, warmDark.success);
    EXPECT_LT(themeLuminance(warmLight.accentText), themeLuminance(warmLight.accent)) << "darker for legibility";
    EXPECT_LT(themeLuminance(warmLight.successText), themeLuminance(warmLight.success));
    // An accent chip in the precision dark theme: near-black text on a near-white fill.
    const auto precisionDark = Palette::precisionTokens(ColorScheme::dark);
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the argument at each comma.
    EXPECT_EQ(precisionDark.accent, (RGB{245, 245, 243}));
    EXPECT_EQ(precisionDark.onAccent, (RGB{14, 14, 13}));
}

TEST(ThemeTokensTest, ATokenBecomesAColourWithItsOpacityClampedToWhatCanBeDrawn) {
    const RGB accent{230, 122, 62};
    struct TokenOpacityCase {
        double opacity;
        double alpha;
    };
    // The sum 0.94 + 0.08 goes past 1 and has to come out as exactly opaque. Negative values
    // become 0 and infinity becomes 1. NaN is given a defined result, 0, because it would
    // otherwise carry into alpha, where no comparison with it holds.
    const TokenOpacityCase cases[] = {
        {1.0, 1.0},
        {0.64, 0.64},
        {0.94 + 0.08, 1.0}, // a pressed accent chip draws opaque
        {-0.2, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const auto& testCase : cases) {
        const auto colour = tokenColor(accent, testCase.opacity);
        // Opacity must reach alpha alone. Green stays 122 / 255, about 0.478, in every row,
        // including those that end up fully transparent.
        EXPECT_DOUBLE_EQ(colour.red, 230.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.green, 122.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.blue, 62.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.alpha, testCase.alpha) << testCase.opacity;
    }
    // Without an opacity argument the token is drawn opaque.
    EXPECT_DOUBLE_EQ(tokenColor(accent).alpha, 1.0);
}

TEST(ThemeTokensTest, SystemAppearanceFollowsTheDesktopAndTheOthersForceTheirScheme) {
    using S = ColorScheme;
    for (const auto system : {S::light, S::dark}) {
        // Only this appearance depends on the second argument; the two below have to return the
        // same scheme for both values of it.
        EXPECT_EQ(effectiveColorScheme(Appearance::system, system), system);
        EXPECT_EQ(effectiveColorScheme(Appearance::light, system), S::light);
        EXPECT_EQ(effectiveColorScheme(Appearance::dark, system), S::dark);
    }
}

} // namespace
} // namespace ulvo::test
