/*
 * Picks the theme tokens, opacities and sizes for cards, chips, symbol tiles and hardware-write
 * tags. Each function builds its style from its arguments and keeps no state; colours stay tokens
 * with an opacity. Only chips react to being pressed or disabled, and they take their minimum
 * height from the text size metrics.
 */
#include "Models/Components/ChromeStyle.h"

#include "Models/Theme/Typography.h"

namespace ulvo {

namespace {

// On an accent chip this gives 0.94 + 0.08 = 1.02, which the later clamp to 1 cuts, so the visible
// step there is 0.06.
constexpr double pressedFillIncrement = 0.08;
constexpr double disabledChipOpacity = 0.55;

} // namespace

PanelStyle panelStyle(PanelKind kind, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    if (kind == PanelKind::hero) {
        return PanelStyle{
            .fill = {ThemeToken::panelFill, 0.99},
            .border = {ThemeToken::borderStrong, dark ? 0.86 : 0.74},
            .shadow = dark ? ShadowStyle{0.05, 3, 1} : ShadowStyle{0.08, 14, 6},
        };
    }
    // The soft card's shadow keeps its opacity and radius in both schemes; only the offset
    // changes, 1 in dark and 5 in light.
    return PanelStyle{
        .fill = {ThemeToken::panelFill, 0.98},
        .border = {ThemeToken::border, dark ? 0.82 : 0.64},
        .shadow = {0.04, 3, dark ? 1.0 : 5.0},
    };
}

ChipStyle chipStyle(ChipProminence prominence, ColorScheme scheme, bool pressed, bool enabled, TextSize textSize) {
    const bool dark = scheme == ColorScheme::dark;
    const double pressedIncrement = pressed ? pressedFillIncrement : 0.0;
    ChipStyle style;
    // Each case sets fill, border and text source; textToken is written only where the source is a
    // token and otherwise keeps its default.
    switch (prominence) {
    case ChipProminence::neutral:
        style.fill = {ThemeToken::panelFill, 0.98};
        style.border = {ThemeToken::border, dark ? 0.82 : 0.72};
        style.textSource = ChipTextSource::primaryLabel;
        break;
    case ChipProminence::accent:
        style.fill = {ThemeToken::accent, 0.94 + pressedIncrement};
        style.border = {ThemeToken::accent, dark ? 0.62 : 0.44};
        style.textSource = ChipTextSource::token;
        style.textToken = ThemeToken::onAccent;
        break;
    case ChipProminence::warning:
        style.fill = {ThemeToken::warning, (dark ? 0.16 : 0.11) + pressedIncrement};
        style.border = {ThemeToken::warning, dark ? 0.46 : 0.34};
        style.textSource = ChipTextSource::token;
        style.textToken = ThemeToken::warning;
        break;
    case ChipProminence::destructive:
        style.fill = {ThemeToken::destructive, (dark ? 0.14 : 0.10) + pressedIncrement};
        style.border = {ThemeToken::destructive, dark ? 0.42 : 0.32};
        style.textSource = ChipTextSource::token;
        style.textToken = ThemeToken::destructive;
        break;
    }
    // Comes after the switch so that it replaces the text source chosen there. Fill and border
    // stay, and a disabled chip that is also pressed keeps the added fill.
    if (!enabled) {
        style.textSource = ChipTextSource::secondaryLabel;
        style.opacity = disabledChipOpacity;
    }
    style.minimumHeight = textSizeMetrics(textSize).buttonMinimumHeight;
    return style;
}

BadgeTileStyle symbolTileStyle(ColorScheme scheme) {
    return BadgeTileStyle{
        .fill = {ThemeToken::accentSoft, scheme == ColorScheme::dark ? 0.34 : 0.52},
        .border = {ThemeToken::border, 0.7},
    };
}

HardwareWriteTagStyle hardwareWriteTagStyle(ColorScheme scheme, bool compact) {
    return HardwareWriteTagStyle{
        .fill = {ThemeToken::warning, scheme == ColorScheme::dark ? 0.14 : 0.09},
        .border = {ThemeToken::warning, 0.3},
        .text = {ThemeToken::warning, 1.0},
        .horizontalPadding = compact ? 6.0 : 7.0,
        .verticalPadding = compact ? 2.0 : 3.0,
        .usesSmallerCaption = compact,
    };
}

} // namespace ulvo
