#pragma once

#include <array>
#include <string_view>

#include "Models/Theme/ColorScheme.h"
#include "Models/Theme/ThemeVariant.h"

namespace ulvo {

// One colour of a theme: red, green and blue on the scale 0 to 255.
struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGB&) const = default;
};

// A colour ready to draw: components and opacity on the scale 0 to 1 (sRGB).
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const RGBA&) const = default;
};

// The roles a themed element takes its colour from, in the record's order.
enum class ThemeToken {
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

inline constexpr std::array<ThemeToken, 17> themeTokenAllCases{
    ThemeToken::background,    ThemeToken::surface,   ThemeToken::panelFill,   ThemeToken::textPrimary,
    ThemeToken::textSecondary, ThemeToken::textMuted, ThemeToken::textFaint,   ThemeToken::borderStrong,
    ThemeToken::border,        ThemeToken::accent,    ThemeToken::accentText,  ThemeToken::accentSoft,
    ThemeToken::onAccent,      ThemeToken::success,   ThemeToken::successText, ThemeToken::warning,
    ThemeToken::destructive,
};

// The token's name as it is written in code ("panelFill").
std::string_view tokenName(ThemeToken token);

// The seventeen colours of one theme in one colour scheme.
struct ThemeTokens {
    RGB background;
    RGB surface;
    RGB panelFill;
    RGB textPrimary;
    RGB textSecondary;
    RGB textMuted;
    RGB textFaint;
    RGB borderStrong;
    RGB border;
    RGB accent;
    RGB accentText;
    RGB accentSoft;
    RGB onAccent;
    RGB success;
    RGB successText;
    RGB warning;
    RGB destructive;

    const RGB& operator[](ThemeToken token) const;
    bool operator==(const ThemeTokens&) const = default;
};

// Owns the four token tables (two themes, each light and dark). Pure; no state.
struct Palette {
    Palette() = delete;
    static ThemeTokens warmTokens(ColorScheme scheme);
    static ThemeTokens precisionTokens(ColorScheme scheme);
};

// The token set every styled element uses: precision's for precision, warm's otherwise.
ThemeTokens themeTokens(ThemeVariant variant, ColorScheme scheme);

// A token as a colour to draw: each component divided by 255, with `opacity` as its alpha. An
// opacity above 1 draws opaque and one below 0 (or not a number) draws nothing, so a caller that
// adds a pressed-state increment to a fill never asks for an impossible colour.
RGBA tokenColor(const RGB& token, double opacity = 1.0);

} // namespace ulvo
