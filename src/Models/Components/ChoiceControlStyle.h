#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Components/ChromeStyle.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Language.h"
#include "Models/Theme/Typography.h"

namespace ulvo {

// ---- Segmented picker ----

// The track behind the segments (corner radius 7, padding 2, segments 1 apart) and its border.
struct SegmentTrackStyle {
    TokenFill fill;
    TokenFill border;
    double opacity = 1.0; // 0.55 when the picker is disabled
    bool operator==(const SegmentTrackStyle&) const = default;
};

SegmentTrackStyle segmentTrackStyle(ColorScheme scheme, bool enabled);

// One segment: a soft-accent fill and accent border when selected (clear otherwise), its text in
// primary colour only when selected in an enabled picker.
struct SegmentStyle {
    std::optional<TokenFill> fill;
    std::optional<TokenFill> border;
    ThemeToken text = ThemeToken::textMuted;
    FontWeight weight = FontWeight::medium;
    bool operator==(const SegmentStyle&) const = default;
};

SegmentStyle segmentStyle(bool selected, bool enabled, ColorScheme scheme);

inline constexpr double segmentTrackPadding = 2;
inline constexpr double segmentSpacing = 1;
inline constexpr double segmentHorizontalPadding = 8;
// A segment's label shrinks down to this share of its size on one line before it is cut.
inline constexpr double segmentMinimumTextScale = 0.72;

// The width every one of `count` segments gets in a track `trackWidth` wide (0 without segments).
double segmentWidthFor(double trackWidth, int count);

// The accessibility value of a choice: "Selected" / "선택됨" when selected, empty otherwise.
std::string_view selectedValue(bool selected, Language language);

// ---- Appearance switcher ----

// The appearances a switcher offers, in order: system, light, dark (system only when asked for).
std::vector<Appearance> appearanceSwitcherOptions(bool includeSystem);

// Whether the button of `button` shows as chosen while the setting is `current` and the window is
// drawn in `effectiveScheme`. A two-button switcher (no system button) shows the scheme the
// desktop uses now as chosen while the setting is system.
bool appearanceButtonIsSelected(Appearance button, Appearance current, bool includeSystem, ColorScheme effectiveScheme);

// The symbol standing for an appearance: "circle.lefthalf.filled", "sun.max" or "moon".
std::string_view appearanceSymbolName(Appearance appearance);

struct AppearanceButtonStyle {
    TokenFill fill;
    std::optional<TokenFill> border;
    ThemeToken text = ThemeToken::textMuted;
    bool operator==(const AppearanceButtonStyle&) const = default;
};

AppearanceButtonStyle appearanceButtonStyle(bool selected, ColorScheme scheme);

// Sizes of one appearance button by compactness and text size (points).
struct AppearanceButtonMetrics {
    double symbolSize = 11;
    double spacing = 5;
    double horizontalPadding = 10;
    double verticalPadding = 6;
    double minimumHeight = 32;
    bool showsText = true; // the compact switcher shows its texts only at the largest size
    bool operator==(const AppearanceButtonMetrics&) const = default;
};

AppearanceButtonMetrics appearanceButtonMetrics(bool compact, TextSize textSize);

// The button row's capsule: panelFill at 0.36 (dark) or 0.48 (light), border at 0.72.
SegmentTrackStyle appearanceRowStyle(ColorScheme scheme);

// "Appearance: Dark" in English, "화면 모드: 다크" otherwise.
std::string appearanceButtonAccessibilityLabel(Appearance appearance, Language language);

} // namespace ulvo
