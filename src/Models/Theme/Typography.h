#pragma once

#include <array>
#include <optional>

#include "Models/Preferences/TextSize.h"

namespace ulvo {

// The named text styles of the interface, in declaration order.
enum class FontStyle {
    caption2,
    caption,
    callout,
    body,
    subheadline,
    headline,
    title3,
    measurement,      // numeric readouts: digits keep equal widths
    measurementLarge, // the large numeric readout (the gauge's value)
    sectionLabel,     // small section titles, slightly spaced out
};

inline constexpr std::array<FontStyle, 10> fontStyleAllCases{
    FontStyle::caption2,         FontStyle::caption,      FontStyle::callout, FontStyle::body,
    FontStyle::subheadline,      FontStyle::headline,     FontStyle::title3,  FontStyle::measurement,
    FontStyle::measurementLarge, FontStyle::sectionLabel,
};

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The family a text is set in; `standard` is the interface's own sans-serif.
enum class FontDesign { standard, monospaced, rounded, serif };

// A style's base size in points (at text scale 1), whether its digits are monospaced and the
// letter tracking in points (which does not grow with the text size).
struct FontStyleMetrics {
    double baseSize = 0;
    bool monospacedDigits = false;
    double tracking = 0;
    bool operator==(const FontStyleMetrics&) const = default;
};

FontStyleMetrics fontStyleMetrics(FontStyle style);

// The size class platform controls are drawn in; the largest text size keeps extraLarge.
enum class ControlSize { regular, large, extraLarge };

// What a text size puts under a window root: the factor every font and growing size is scaled by,
// the default font's size (14 points times the scale), the control size and the minimum height of
// buttons and chips.
struct TextSizeMetrics {
    double textScale = 1.0;
    double defaultFontSize = 14;
    ControlSize controlSize = ControlSize::regular;
    double buttonMinimumHeight = 30;
    bool operator==(const TextSizeMetrics&) const = default;
};

TextSizeMetrics textSizeMetrics(TextSize size);

// A style resolved for one text scale: the size keeps its fraction (never rounded to whole points).
struct ScaledFont {
    double pointSize = 14;
    std::optional<FontWeight> weight; // none: the regular weight
    FontDesign design = FontDesign::standard;
    double tracking = 0;
    bool monospacedDigits = false;
    bool operator==(const ScaledFont&) const = default;
};

// base size × textScale. A scale that is not a positive finite number counts as 1, so a bad
// value can never make text vanish or explode.
ScaledFont scaledFont(FontStyle style, double textScale, std::optional<FontWeight> weight = std::nullopt,
                      FontDesign design = FontDesign::standard);

} // namespace ulvo
