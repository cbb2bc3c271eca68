/*
 * Turns selection, enabled state, colour scheme and text size into the colours, measures and texts
 * of segmented tracks and appearance buttons. Nothing is drawn or stored here: a caller asks for a
 * style value and applies it itself, so the functions can be called in any order. Colours are
 * theme tokens paired with an opacity that often differs between the dark and the light scheme.
 * The appearance functions also settle which button counts as selected when the system setting is
 * active but has no button of its own.
 */
#include "Models/Components/QuillaneChoiceControlStyle.h"

#include <algorithm>

namespace ulvo {

QuillaneSegmentTrackStyle quillaneSegmentTrackStyle(QuillaneColorScheme scheme, bool enabled) {
    return QuillaneSegmentTrackStyle{
        .fill = {QuillaneThemeToken::panelFill, scheme == QuillaneColorScheme::dark ? 0.46 : 0.62},
        .border = {QuillaneThemeToken::border, 0.76},
        .opacity = enabled ? 1.0 : 0.55,
    };
}

QuillaneSegmentStyle quillaneSegmentStyle(bool selected, bool enabled, QuillaneColorScheme scheme) {
    const bool dark = scheme == QuillaneColorScheme::dark;
    QuillaneSegmentStyle style;
    // Full-strength text needs both conditions: a segment that is selected but disabled keeps its
    // accent fill and semibold weight, yet its text is muted.
    style.text = selected && enabled ? QuillaneThemeToken::textPrimary : QuillaneThemeToken::textMuted;
    style.weight = selected ? QuillaneFontWeight::semibold : QuillaneFontWeight::medium;
    // An unselected segment leaves fill and border at the defaults of the style type.
    if (selected) {
        style.fill = QuillaneTokenFill{QuillaneThemeToken::accentSoft, dark ? 0.88 : 0.96};
        style.border = QuillaneTokenFill{QuillaneThemeToken::accent, dark ? 0.56 : 0.42};
    }
    return style;
}

// The segments share what remains after the padding at both ends and the gaps between neighbours;
// three segments have two gaps, so the count enters as count - 1.
double quillaneSegmentWidth(double trackWidth, int count) {
    // Guards the division below against a count of zero.
    if (count <= 0) return 0;
    const double available =
        trackWidth - 2 * quillaneSegmentTrackPadding - static_cast<double>(count - 1) * quillaneSegmentSpacing;
    // A track narrower than its own padding and gaps would give a negative width, so the result
    // stops at zero.
    return std::max(0.0, available / count);
}

std::string_view quillaneSelectedValue(bool selected, QuillaneLanguage language) {
    return selected ? choosing(language, "선택됨", "Selected") : std::string_view();
}

std::vector<QuillaneAppearance> appearanceSwitcherOptions(bool includeSystem) {
    if (includeSystem) return {QuillaneAppearance::system, QuillaneAppearance::light, QuillaneAppearance::dark};
    return {QuillaneAppearance::light, QuillaneAppearance::dark};
}

// With no system button on show, a current setting of system marks the button that matches the
// scheme in effect: under a dark scheme the dark button is selected and the light one is not.
bool appearanceButtonIsSelected(QuillaneAppearance button, QuillaneAppearance current, bool includeSystem,
                                QuillaneColorScheme effectiveScheme) {
    if (button == current) return true;
    // When the system button is on show it alone stands for the system setting, so no second
    // button lights up.
    if (includeSystem || current != QuillaneAppearance::system) return false;
    return button ==
           (effectiveScheme == QuillaneColorScheme::dark ? QuillaneAppearance::dark : QuillaneAppearance::light);
}

std::string_view appearanceSymbolName(QuillaneAppearance appearance) {
    switch (appearance) {
    case QuillaneAppearance::system: return "circle.lefthalf.filled";
    case QuillaneAppearance::light: return "sun.max";
    case QuillaneAppearance::dark: return "moon";
    }
    // Reached only by a value outside the enumerators; it gets the system symbol.
    return "circle.lefthalf.filled";
}

QuillaneAppearanceButtonStyle quillaneAppearanceButtonStyle(bool selected, QuillaneColorScheme scheme) {
    const bool dark = scheme == QuillaneColorScheme::dark;
    if (!selected) return {{QuillaneThemeToken::panelFill, 0.18}, std::nullopt, QuillaneThemeToken::textMuted};
    return {{QuillaneThemeToken::accentSoft, dark ? 0.86 : 0.92},
            QuillaneTokenFill{QuillaneThemeToken::accent, dark ? 0.52 : 0.40},
            QuillaneThemeToken::textPrimary};
}

// The text size scales the symbol and can raise the minimum height, while spacing and padding
// depend on compact alone. A compact button hides its text except at the very large size.
QuillaneAppearanceButtonMetrics appearanceButtonMetrics(bool compact, QuillaneTextSize textSize) {
    const auto sizes = textSizeMetrics(textSize);
    return QuillaneAppearanceButtonMetrics{
        .symbolSize = (compact ? 10.0 : 11.0) * sizes.textScale,
        .spacing = compact ? 4.0 : 5.0,
        .horizontalPadding = compact ? 8.0 : 10.0,
        .verticalPadding = compact ? 5.0 : 6.0,
        .minimumHeight = std::max(sizes.buttonMinimumHeight, compact ? 30.0 : 32.0),
        .showsText = !compact || textSize == QuillaneTextSize::veryLarge,
    };
}

QuillaneSegmentTrackStyle quillaneAppearanceRowStyle(QuillaneColorScheme scheme) {
    return QuillaneSegmentTrackStyle{
        .fill = {QuillaneThemeToken::panelFill, scheme == QuillaneColorScheme::dark ? 0.36 : 0.48},
        .border = {QuillaneThemeToken::border, 0.72},
        .opacity = 1.0,
    };
}

std::string appearanceButtonAccessibilityLabel(QuillaneAppearance appearance, QuillaneLanguage language) {
    return std::string(choosing(language, "화면 모드: ", "Appearance: ")) +
           std::string(labelText(appearance, language));
}

} // namespace ulvo
