#pragma once

#include <array>
#include <string_view>

#include "Models/Theme/QuillaneColorScheme.h"
#include "Models/Theme/QuillaneThemeVariant.h"

namespace ulvo {

// One colour of a theme: red, green and blue on the scale 0 to 255.
struct QuillaneRGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const QuillaneRGB&) const = default;
};

// A colour ready to draw: components and opacity on the scale 0 to 1 (sRGB).
struct QuillaneRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const QuillaneRGBA&) const = default;
};

// The roles a themed element takes its colour from, in the record's order.
enum class QuillaneThemeToken {
    background,    // window and screen background
    surface,       // raised surfaces: bars, rows, sheets
    panelFill,     // panels and controls: soft and hero panels, neutral chip, picker track
    textPrimary,   // primary text, selected segment labels
    textSecondary, // secondary text
    textMuted,     // unselected segments, captions, status lines
    textFaint,     // the faintest grey
    borderStrong,  // hero panel, gauge track
    border,        // soft panel, neutral chip, rows
    accent,        // accent chip fill, selected segment border, the window tint
    accentText,    // accent-coloured text and icons
    accentSoft,    // selected segment and switcher button background
    onAccent,      // text and icons on an accent fill
    success,       // positive status
    successText,   // positive status text
    warning,       // warnings, and controls that write into a monitor's own settings
    destructive,   // destructive actions and errors
};

inline constexpr std::array<QuillaneThemeToken, 17> quillaneThemeTokenAllCases{
    QuillaneThemeToken::background,  QuillaneThemeToken::surface,       QuillaneThemeToken::panelFill,
    QuillaneThemeToken::textPrimary, QuillaneThemeToken::textSecondary, QuillaneThemeToken::textMuted,
    QuillaneThemeToken::textFaint,   QuillaneThemeToken::borderStrong,  QuillaneThemeToken::border,
    QuillaneThemeToken::accent,      QuillaneThemeToken::accentText,    QuillaneThemeToken::accentSoft,
    QuillaneThemeToken::onAccent,    QuillaneThemeToken::success,       QuillaneThemeToken::successText,
    QuillaneThemeToken::warning,     QuillaneThemeToken::destructive,
};

// The token's name as it is written in code ("panelFill").
std::string_view tokenName(QuillaneThemeToken token);

// The seventeen colours of one theme in one colour scheme.
struct QuillaneThemeTokens {
    QuillaneRGB background;
    QuillaneRGB surface;
    QuillaneRGB panelFill;
    QuillaneRGB textPrimary;
    QuillaneRGB textSecondary;
    QuillaneRGB textMuted;
    QuillaneRGB textFaint;
    QuillaneRGB borderStrong;
    QuillaneRGB border;
    QuillaneRGB accent;
    QuillaneRGB accentText;
    QuillaneRGB accentSoft;
    QuillaneRGB onAccent;
    QuillaneRGB success;
    QuillaneRGB successText;
    QuillaneRGB warning;
    QuillaneRGB destructive;

    const QuillaneRGB& operator[](QuillaneThemeToken token) const;
    bool operator==(const QuillaneThemeTokens&) const = default;
};

// Owns the four token tables (two themes, each light and dark). Pure; no state.
struct QuillanePalette {
    QuillanePalette() = delete;
    static QuillaneThemeTokens warmTokens(QuillaneColorScheme scheme);
    static QuillaneThemeTokens precisionTokens(QuillaneColorScheme scheme);
};

// The token set every styled element uses: precision's for precision, warm's otherwise.
QuillaneThemeTokens quillaneThemeTokens(QuillaneThemeVariant variant, QuillaneColorScheme scheme);

// A token as a colour to draw: each component divided by 255, with `opacity` as its alpha. An
// opacity above 1 draws opaque and one below 0 (or not a number) draws nothing, so a caller that
// adds a pressed-state increment to a fill never asks for an impossible colour.
QuillaneRGBA quillaneTokenColor(const QuillaneRGB& token, double opacity = 1.0);

} // namespace ulvo
