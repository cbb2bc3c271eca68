/*
 * Pins the colours of the warm and precision variants in their light and dark schemes. A variant
 * and a scheme select a record of tokens, a subscript on that record gives an RGB value, and
 * quillaneTokenColor turns that value and an opacity into a drawable colour. Fixed rows catch a
 * changed number, while comparisons between tables keep relations that have to survive a
 * recolouring. The last test covers the separate step that decides which scheme applies. The tests
 * share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Models/Theme/QuillaneThemeTokens.h"

namespace ulvo::test {
namespace {

// Weighs the channels with the Rec. 709 luminance factors, which add up to 1, so the result stays
// on the scale of the input. The channels are not linearised first, so the number serves to order
// two colours and is not a WCAG contrast ratio. {230, 122, 62} gives about 48.9 + 87.3 + 4.5 =
// 140.6.
double themeLuminance(const QuillaneRGB& colour) {
    return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue;
}

// Rows fill these fields by position, so reordering them means reordering every row of the table
// below.
struct ThemeTokenCase {
    QuillaneThemeVariant variant;
    QuillaneColorScheme scheme;
    QuillaneThemeToken token;
    QuillaneRGB expected;
};

TEST(QuillaneThemeTokensTest, SelectedTokensHoldTheirTableValues) {
    using T = QuillaneThemeToken;
    using V = QuillaneThemeVariant;
    using S = QuillaneColorScheme;
    // A sample, not a copy of the tables: background, for one, has no row and is held only by the
    // relations tested further down.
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
        const auto tokens = quillaneThemeTokens(testCase.variant, testCase.scheme);
        // The value passes through both the variant choice and the subscript, so either can cause
        // a failure. The message names variant, scheme and token because the colours alone would
        // not identify the row.
        EXPECT_EQ(tokens[testCase.token], testCase.expected)
            << rawValue(testCase.variant) << (testCase.scheme == S::dark ? " dark " : " light ")
            << tokenName(testCase.token);
    }
}

TEST(QuillaneThemeTokensTest, TheVariantChoosesItsOwnTableAndTheRecordReadsInTokenOrder) {
    for (const auto scheme : {QuillaneColorScheme::light, QuillaneColorScheme::dark}) {
        EXPECT_EQ(quillaneThemeTokens(QuillaneThemeVariant::warm, scheme), QuillanePalette::warmTokens(scheme));
        EXPECT_EQ(quillaneThemeTokens(QuillaneThemeVariant::precision, scheme),
                  QuillanePalette::precisionTokens(scheme));
        // Without this inequality the two checks above would also pass if both palettes held the
        // same record, and would no longer prove that the variant is used.
        EXPECT_NE(QuillanePalette::warmTokens(scheme), QuillanePalette::precisionTokens(scheme));
    }
    // The subscript reads the member of the same name, for every token.
    const auto tokens = QuillanePalette::warmTokens(QuillaneColorScheme::light);
    // The loop pairs this array with the token list by index, so both need the same order and
    // length. A new token needs its member at the matching position here, because the loop bound
    // comes from the token list and not from this array.
    const QuillaneRGB QuillaneThemeTokens::*members[] = {
        &QuillaneThemeTokens::background,  &QuillaneThemeTokens::surface,       &QuillaneThemeTokens::panelFill,
        &QuillaneThemeTokens::textPrimary, &QuillaneThemeTokens::textSecondary, &QuillaneThemeTokens::textMuted,
        &QuillaneThemeTokens::textFaint,   &QuillaneThemeTokens::borderStrong,  &QuillaneThemeTokens::border,
        &QuillaneThemeTokens::accent,      &QuillaneThemeTokens::accentText,    &QuillaneThemeTokens::accentSoft,
        &QuillaneThemeTokens::onAccent,    &QuillaneThemeTokens::success,       &QuillaneThemeTokens::successText,
        &QuillaneThemeTokens::warning,     &QuillaneThemeTokens::destructive,
    };
    for (std::size_t index = 0; index < quillaneThemeTokenAllCases.size(); ++index) {
        EXPECT_EQ(tokens[quillaneThemeTokenAllCases[index]], tokens.*members[index]) << index;
    }
    EXPECT_EQ(tokenName(QuillaneThemeToken::panelFill), "panelFill");
    EXPECT_EQ(tokenName(QuillaneThemeToken::destructive), "destructive");
}

TEST(QuillaneThemeTokensTest, TablesKeepTheirThemeWideProperties) {
    for (const auto variant : quillaneThemeVariantAllCases) {
        const auto light = quillaneThemeTokens(variant, QuillaneColorScheme::light);
        const auto dark = quillaneThemeTokens(variant, QuillaneColorScheme::dark);
        for (const auto token : quillaneThemeTokenAllCases) {
            // A token that is given one colour for both schemes fails here, in whichever listed
            // variant it occurs.
            EXPECT_NE(light[token], dark[token])
                << rawValue(variant) << " " << tokenName(token) << " must differ between light and dark";
        }
        // The faint grey sits beyond the muted one: lighter on light, darker on dark.
        EXPECT_GT(themeLuminance(light.textFaint), themeLuminance(light.textMuted)) << rawValue(variant);
        EXPECT_LT(themeLuminance(dark.textFaint), themeLuminance(dark.textMuted)) << rawValue(variant);
        // Primary text contrasts with the background in both schemes.
        EXPECT_LT(themeLuminance(light.textPrimary), themeLuminance(light.background));
        EXPECT_GT(themeLuminance(dark.textPrimary), themeLuminance(dark.background));
    }
    for (const auto scheme : {QuillaneColorScheme::light, QuillaneColorScheme::dark}) {
        const auto precision = QuillanePalette::precisionTokens(scheme);
        const auto warm = QuillanePalette::warmTokens(scheme);
        // Monochrome: every status colour but destructive is the primary text colour.
        for (const auto token :
             {QuillaneThemeToken::accent, QuillaneThemeToken::accentText, QuillaneThemeToken::success,
              QuillaneThemeToken::successText, QuillaneThemeToken::warning}) {
            EXPECT_EQ(precision[token], precision.textPrimary) << tokenName(token);
        }
        // The reds in the case table, {200, 54, 43} in light and {255, 107, 94} in dark, are why
        // destructive is left out of the loop above.
        EXPECT_NE(precision.destructive, precision.textPrimary);
        EXPECT_EQ(precision.surface, precision.panelFill);
        // Ties the palettes together: secondary text changed in one has to change in the other.
        EXPECT_EQ(precision.textSecondary, warm.textSecondary);
    }
    const auto warmDark = QuillanePalette::warmTokens(QuillaneColorScheme::dark);
    const auto warmLight = QuillanePalette::warmTokens(QuillaneColorScheme::light);
    // In dark the text forms reuse the base colour. In light they have to be darker: accentText
    // {170, 80, 34} weighs about 95.8 against 140.6 for accent.
    EXPECT_EQ(warmDark.accentText, warmDark.accent);
    EXPECT_EQ(warmDark.successText, warmDark.success);
    EXPECT_LT(themeLuminance(warmLight.accentText), themeLuminance(warmLight.accent)) << "darker for legibility";
    EXPECT_LT(themeLuminance(warmLight.successText), themeLuminance(warmLight.success));
    // An accent chip in the precision dark theme: near-black text on a near-white fill.
    const auto precisionDark = QuillanePalette::precisionTokens(QuillaneColorScheme::dark);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(precisionDark.accent, (QuillaneRGB{245, 245, 243}));
    EXPECT_EQ(precisionDark.onAccent, (QuillaneRGB{14, 14, 13}));
}

TEST(QuillaneThemeTokensTest, ATokenBecomesAColourWithItsOpacityClampedToWhatCanBeDrawn) {
    const QuillaneRGB accent{230, 122, 62};
    struct OpacityCase {
        double opacity;
        double alpha;
    };
    // Values outside 0 to 1 land on the nearer end: 1.02 and infinity give 1, -0.2 gives 0. NaN
    // compares false with both bounds, so a plain std::clamp would hand it back unchanged; the
    // rule here is that it becomes fully transparent.
    const OpacityCase cases[] = {
        {1.0, 1.0},
        {0.64, 0.64},
        {0.94 + 0.08, 1.0}, // a pressed accent chip draws opaque
        {-0.2, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const auto& testCase : cases) {
        const auto colour = quillaneTokenColor(accent, testCase.opacity);
        // The channels are divided by 255 and do not depend on the opacity: red stays 230 / 255,
        // about 0.902, even when alpha is 0, so the colour is not premultiplied.
        EXPECT_DOUBLE_EQ(colour.red, 230.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.green, 122.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.blue, 62.0 / 255.0);
        EXPECT_DOUBLE_EQ(colour.alpha, testCase.alpha) << testCase.opacity;
    }
    EXPECT_DOUBLE_EQ(quillaneTokenColor(accent).alpha, 1.0);
}

TEST(QuillaneThemeTokensTest, SystemAppearanceFollowsTheDesktopAndTheOthersForceTheirScheme) {
    using S = QuillaneColorScheme;
    for (const auto system : {S::light, S::dark}) {
        // Running each appearance under both desktop schemes shows that the forced ones ignore the
        // desktop: light on a dark desktop stays light.
        EXPECT_EQ(effectiveColorScheme(QuillaneAppearance::system, system), system);
        EXPECT_EQ(effectiveColorScheme(QuillaneAppearance::light, system), S::light);
        EXPECT_EQ(effectiveColorScheme(QuillaneAppearance::dark, system), S::dark);
    }
}

} // namespace
} // namespace ulvo::test
