/*
 * Turns selection, enabled state, colour scheme and text size into plain style values for the
 * segmented picker and the appearance switcher. The functions keep no state of their own and draw
 * nothing: colours stay theme tokens with an opacity. For the switcher, the result of
 * appearanceButtonIsSelected fits the `selected` argument of appearanceButtonStyle.
 */
#include "Models/Components/ChoiceControlStyle.h"

#include <algorithm>

namespace ulvo {

SegmentTrackStyle segmentTrackStyle(ColorScheme scheme, bool enabled) {
    return SegmentTrackStyle{
        .fill = {ThemeToken::panelFill, scheme == ColorScheme::dark ? 0.46 : 0.62},
        .border = {ThemeToken::border, 0.76},
        .opacity = enabled ? 1.0 : 0.55,
    };
}

SegmentStyle segmentStyle(bool selected, bool enabled, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    SegmentStyle style;
    // A selected segment in a disabled picker keeps its fill, border and semibold weight; only its
    // text turns muted.
    style.text = selected && enabled ? ThemeToken::textPrimary : ThemeToken::textMuted;
    style.weight = selected ? FontWeight::semibold : FontWeight::medium;
    if (selected) {
        style.fill = TokenFill{ThemeToken::accentSoft, dark ? 0.88 : 0.96};
        style.border = TokenFill{ThemeToken::accent, dark ? 0.56 : 0.42};
    }
    return style;
}

double segmentWidthFor(double trackWidth, int count) {
    if (count <= 0) return 0;
    // Padding at both ends and the gaps between segments come off first: 200 wide with 3 segments
    // leaves 200 − 4 − 2 = 194, about 64.7 each. A track too narrow for them would go negative,
    // hence the floor of 0.
    const double available = trackWidth - 2 * segmentTrackPadding - static_cast<double>(count - 1) * segmentSpacing;
    return std::max(0.0, available / count);
}

std::string_view selectedValue(bool selected, Language language) {
    return selected ? choosing(language, "선택됨", "Selected") : std::string_view();
}

std::vector<Appearance> appearanceSwitcherOptions(bool includeSystem) {
    if (includeSystem) return {Appearance::system, Appearance::light, Appearance::dark};
    return {Appearance::light, Appearance::dark};
}

bool appearanceButtonIsSelected(Appearance button, Appearance current, bool includeSystem,
                                ColorScheme effectiveScheme) {
    if (button == current) return true;
    // Past this line the setting is system and no button stands for it, so the button matching the
    // drawn scheme is chosen instead: in a dark window, dark.
    if (includeSystem || current != Appearance::system) return false;
    return button == (effectiveScheme == ColorScheme::dark ? Appearance::dark : Appearance::light);
}

std::string_view appearanceSymbolName(Appearance appearance) {
    switch (appearance) {
    case Appearance::system: return "circle.lefthalf.filled";
    case Appearance::light: return "sun.max";
    case Appearance::dark: return "moon";
    }
    return "circle.lefthalf.filled";
}

AppearanceButtonStyle appearanceButtonStyle(bool selected, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    if (!selected) return {{ThemeToken::panelFill, 0.18}, std::nullopt, ThemeToken::textMuted};
    return {{ThemeToken::accentSoft, dark ? 0.86 : 0.92},
            TokenFill{ThemeToken::accent, dark ? 0.52 : 0.40},
            ThemeToken::textPrimary};
}

AppearanceButtonMetrics appearanceButtonMetrics(bool compact, TextSize textSize) {
    const auto sizes = textSizeMetrics(textSize);
    // The symbol scales with the text size, while spacing and padding depend on compactness alone.
    // The height is the larger of the text size's button height and 30 (compact) or 32.
    return AppearanceButtonMetrics{
        .symbolSize = (compact ? 10.0 : 11.0) * sizes.textScale,
        .spacing = compact ? 4.0 : 5.0,
        .horizontalPadding = compact ? 8.0 : 10.0,
        .verticalPadding = compact ? 5.0 : 6.0,
        .minimumHeight = std::max(sizes.buttonMinimumHeight, compact ? 30.0 : 32.0),
        .showsText = !compact || textSize == TextSize::veryLarge,
    };
}

SegmentTrackStyle appearanceRowStyle(ColorScheme scheme) {
    return SegmentTrackStyle{
        .fill = {ThemeToken::panelFill, scheme == ColorScheme::dark ? 0.36 : 0.48},
        .border = {ThemeToken::border, 0.72},
        .opacity = 1.0,
    };
}

std::string appearanceButtonAccessibilityLabel(Appearance appearance, Language language) {
    return std::string(choosing(language, "화면 모드: ", "Appearance: ")) +
           std::string(labelText(appearance, language));
}

} // namespace ulvo
