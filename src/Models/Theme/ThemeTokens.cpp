/*
 * Holds the colour tables of both themes and turns a token into a colour to draw. `themeTokens`
 * picks a table by variant and scheme, indexing the result with a token gives its 0 to 255 colour,
 * and `tokenColor` scales that for drawing. Names and colours are found through the same index,
 * the token's enumerator value, so the enumerators and the two lookup arrays must keep one order.
 */
#include "Models/Theme/ThemeTokens.h"

#include <cmath>

namespace ulvo {

namespace {

// Reads the record as a flat array, in token order, so a lookup by token needs no switch.
using TokenMember = RGB ThemeTokens::*;

// Position is the only link to the enumerators: panelFill has value 2 and so reads the third
// entry. Swapping two entries still compiles but returns the wrong colours.
constexpr std::array<TokenMember, themeTokenAllCases.size()> tokenMembers{
    &ThemeTokens::background,    &ThemeTokens::surface,   &ThemeTokens::panelFill,   &ThemeTokens::textPrimary,
    &ThemeTokens::textSecondary, &ThemeTokens::textMuted, &ThemeTokens::textFaint,   &ThemeTokens::borderStrong,
    &ThemeTokens::border,        &ThemeTokens::accent,    &ThemeTokens::accentText,  &ThemeTokens::accentSoft,
    &ThemeTokens::onAccent,      &ThemeTokens::success,   &ThemeTokens::successText, &ThemeTokens::warning,
    &ThemeTokens::destructive,
};

constexpr std::array<std::string_view, themeTokenAllCases.size()> tokenNames{
    "background", "surface",      "panelFill",   "textPrimary", "textSecondary", "textMuted",
    "textFaint",  "borderStrong", "border",      "accent",      "accentText",    "accentSoft",
    "onAccent",   "success",      "successText", "warning",     "destructive",
};

// Keeps both array lookups in bounds. A negative value becomes a huge unsigned number in the cast,
// so the single upper comparison catches it too, and it falls back to background.
std::size_t tokenIndex(ThemeToken token) {
    const auto index = static_cast<std::size_t>(token);
    return index < tokenMembers.size() ? index : 0;
}

} // namespace

std::string_view tokenName(ThemeToken token) {
    return tokenNames[tokenIndex(token)];
}

// The reference points into this record, so it must not outlive it. Copy the colour when indexing
// the temporary that `themeTokens` returns.
const RGB& ThemeTokens::operator[](ThemeToken token) const {
    return this->*tokenMembers[tokenIndex(token)];
}

ThemeTokens Palette::warmTokens(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
        return ThemeTokens{
            .background = {28, 28, 30},
            .surface = {44, 44, 46},
            .panelFill = {58, 58, 60},
            .textPrimary = {245, 245, 247},
            .textSecondary = {196, 196, 192},
            .textMuted = {170, 164, 154},
            .textFaint = {110, 110, 107},
            .borderStrong = {84, 84, 88},
            .border = {72, 72, 76},
            .accent = {240, 151, 90},
            .accentText = {240, 151, 90},
            .accentSoft = {72, 53, 43},
            .onAccent = {28, 28, 30},
            .success = {48, 209, 88},
            .successText = {48, 209, 88},
            .warning = {255, 214, 10},
            .destructive = {255, 105, 97},
        };
    }
    // Here accentText is darker than accent, while the dark table uses one colour for both.
    return ThemeTokens{
        .background = {245, 245, 247},
        .surface = {255, 255, 255},
        .panelFill = {240, 240, 242},
        .textPrimary = {29, 29, 31},
        .textSecondary = {74, 74, 72},
        .textMuted = {112, 107, 98},
        .textFaint = {142, 142, 138},
        .borderStrong = {221, 221, 225},
        .border = {229, 229, 234},
        .accent = {230, 122, 62},
        .accentText = {170, 80, 34},
        .accentSoft = {247, 229, 218},
        .onAccent = {29, 29, 31},
        .success = {52, 199, 89},
        .successText = {58, 111, 75},
        .warning = {179, 110, 0},
        .destructive = {255, 59, 48},
    };
}

// In both schemes accent, success and warning share the value of textPrimary, so only destructive
// stands out by hue. Surface and panelFill are equal as well, which leaves the borders to separate
// them.
ThemeTokens Palette::precisionTokens(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
        return ThemeTokens{
            .background = {14, 14, 13},
            .surface = {24, 24, 23},
            .panelFill = {24, 24, 23},
            .textPrimary = {245, 245, 243},
            .textSecondary = {196, 196, 192},
            .textMuted = {142, 142, 138},
            .textFaint = {110, 110, 107},
            .borderStrong = {47, 47, 44},
            .border = {38, 38, 36},
            .accent = {245, 245, 243},
            .accentText = {245, 245, 243},
            .accentSoft = {38, 38, 36},
            .onAccent = {14, 14, 13},
            .success = {245, 245, 243},
            .successText = {245, 245, 243},
            .warning = {245, 245, 243},
            .destructive = {255, 107, 94},
        };
    }
    return ThemeTokens{
        .background = {250, 250, 249},
        .surface = {255, 255, 255},
        .panelFill = {255, 255, 255},
        .textPrimary = {10, 10, 10},
        .textSecondary = {74, 74, 72},
        .textMuted = {110, 110, 107},
        .textFaint = {142, 142, 138},
        .borderStrong = {228, 228, 225},
        .border = {234, 234, 231},
        .accent = {10, 10, 10},
        .accentText = {10, 10, 10},
        .accentSoft = {239, 239, 236},
        .onAccent = {255, 255, 255},
        .success = {10, 10, 10},
        .successText = {10, 10, 10},
        .warning = {10, 10, 10},
        .destructive = {200, 54, 43},
    };
}

ThemeTokens themeTokens(ThemeVariant variant, ColorScheme scheme) {
    return variant == ThemeVariant::precision ? Palette::precisionTokens(scheme) : Palette::warmTokens(scheme);
}

RGBA tokenColor(const RGB& token, double opacity) {
    // NaN has to be replaced first: both comparisons in the clamp are false for it, so it would
    // pass through as the alpha.
    double alpha = std::isnan(opacity) ? 0.0 : opacity;
    // An opacity of 1.2 becomes 1 and -0.1 becomes 0; infinities clamp the same way.
    alpha = alpha < 0 ? 0.0 : (alpha > 1 ? 1.0 : alpha);
    return RGBA{token.red / 255.0, token.green / 255.0, token.blue / 255.0, alpha};
}

} // namespace ulvo
