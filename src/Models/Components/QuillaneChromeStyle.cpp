/*
 * Maps a kind of card, chip, tile or tag, together with the colour scheme, to the tokens,
 * opacities and measures it is drawn with. Each function builds a fresh value and keeps no state,
 * so styles can be asked for again whenever the scheme, press state or text size changes. The chip
 * takes the longest path: its prominence picks the base colours, a press strengthens the fill, and
 * the disabled state is laid over the result.
 */
#include "Models/Components/QuillaneChromeStyle.h"

#include "Models/Theme/QuillaneTypography.h"

namespace ulvo {

namespace {

constexpr double quillanePressedFillIncrement = 0.08;
constexpr double quillaneDisabledChipOpacity = 0.55;

} // namespace

QuillanePanelStyle quillanePanelStyle(QuillanePanelKind kind, QuillaneColorScheme scheme) {
    const bool dark = scheme == QuillaneColorScheme::dark;
    // The hero card differs from the soft one in its stronger border token and in a shadow whose
    // opacity, radius and offset all vary with the scheme.
    if (kind == QuillanePanelKind::hero) {
        return QuillanePanelStyle{
            .fill = {QuillaneThemeToken::panelFill, 0.99},
            .border = {QuillaneThemeToken::borderStrong, dark ? 0.86 : 0.74},
            .shadow = dark ? QuillaneShadowStyle{0.05, 3, 1} : QuillaneShadowStyle{0.08, 14, 6},
        };
    }
    // For the soft card the scheme changes just the border opacity and the shadow offset; the
    // shadow keeps its opacity and radius.
    return QuillanePanelStyle{
        .fill = {QuillaneThemeToken::panelFill, 0.98},
        .border = {QuillaneThemeToken::border, dark ? 0.82 : 0.64},
        .shadow = {0.04, 3, dark ? 1.0 : 5.0},
    };
}

QuillaneChipStyle quillaneChipStyle(QuillaneChipProminence prominence, QuillaneColorScheme scheme, bool pressed,
                                    bool enabled, QuillaneTextSize textSize) {
    const bool dark = scheme == QuillaneColorScheme::dark;
    // Kept as a separate amount so that each coloured case can add it to its own base: a dark
    // warning chip goes from 0.16 to 0.24 when pressed.
    const double pressedIncrement = pressed ? quillanePressedFillIncrement : 0.0;
    QuillaneChipStyle style;
    switch (prominence) {
    // The press amount is left out here, so a pressed neutral chip looks the same as a resting
    // one.
    case QuillaneChipProminence::neutral:
        style.fill = {QuillaneThemeToken::panelFill, 0.98};
        style.border = {QuillaneThemeToken::border, dark ? 0.82 : 0.72};
        style.textSource = QuillaneChipTextSource::primaryLabel;
        break;
    case QuillaneChipProminence::accent:
        // Pressed, this comes to 1.02; the clamp applied when the fill becomes a colour brings it
        // back to 1.
        style.fill = {QuillaneThemeToken::accent, 0.94 + pressedIncrement};
        style.border = {QuillaneThemeToken::accent, dark ? 0.62 : 0.44};
        style.textSource = QuillaneChipTextSource::token;
        style.textToken = QuillaneThemeToken::onAccent;
        break;
    case QuillaneChipProminence::warning:
        style.fill = {QuillaneThemeToken::warning, (dark ? 0.16 : 0.11) + pressedIncrement};
        style.border = {QuillaneThemeToken::warning, dark ? 0.46 : 0.34};
        style.textSource = QuillaneChipTextSource::token;
        style.textToken = QuillaneThemeToken::warning;
        break;
    case QuillaneChipProminence::destructive:
        style.fill = {QuillaneThemeToken::destructive, (dark ? 0.14 : 0.10) + pressedIncrement};
        style.border = {QuillaneThemeToken::destructive, dark ? 0.42 : 0.32};
        style.textSource = QuillaneChipTextSource::token;
        style.textToken = QuillaneThemeToken::destructive;
        break;
    }
    // Must follow the switch, because it replaces the text source chosen there. The text token
    // stays set but no longer counts, and fill and border keep the colours of the prominence.
    if (!enabled) {
        style.textSource = QuillaneChipTextSource::secondaryLabel;
        style.opacity = quillaneDisabledChipOpacity;
    }
    style.minimumHeight = textSizeMetrics(textSize).buttonMinimumHeight;
    return style;
}

QuillaneBadgeTileStyle quillaneSymbolTileStyle(QuillaneColorScheme scheme) {
    return QuillaneBadgeTileStyle{
        .fill = {QuillaneThemeToken::accentSoft, scheme == QuillaneColorScheme::dark ? 0.34 : 0.52},
        .border = {QuillaneThemeToken::border, 0.7},
    };
}

// The scheme affects the fill alone, and compact affects the padding and caption size alone.
QuillaneHardwareWriteTagStyle quillaneHardwareWriteTagStyle(QuillaneColorScheme scheme, bool compact) {
    return QuillaneHardwareWriteTagStyle{
        .fill = {QuillaneThemeToken::warning, scheme == QuillaneColorScheme::dark ? 0.14 : 0.09},
        .border = {QuillaneThemeToken::warning, 0.3},
        .text = {QuillaneThemeToken::warning, 1.0},
        .horizontalPadding = compact ? 6.0 : 7.0,
        .verticalPadding = compact ? 2.0 : 3.0,
        .usesSmallerCaption = compact,
    };
}

} // namespace ulvo
