#pragma once

#include <array>
#include <optional>

#include "Models/Preferences/QuillaneTextSize.h"

namespace ulvo {

// The named text styles of the interface, in declaration order.
enum class QuillaneFontStyle {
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

inline constexpr std::array<QuillaneFontStyle, 10> quillaneFontStyleAllCases{
    QuillaneFontStyle::caption2,     QuillaneFontStyle::caption,     QuillaneFontStyle::callout,
    QuillaneFontStyle::body,         QuillaneFontStyle::subheadline, QuillaneFontStyle::headline,
    QuillaneFontStyle::title3,       QuillaneFontStyle::measurement, QuillaneFontStyle::measurementLarge,
    QuillaneFontStyle::sectionLabel,
};

enum class QuillaneFontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The family a text is set in; `standard` is the interface's own sans-serif.
enum class QuillaneFontDesign { standard, monospaced, rounded, serif };

// A style's base size in points (at text scale 1), whether its digits are monospaced and the
// letter tracking in points (which does not grow with the text size).
struct QuillaneFontStyleMetrics {
    double baseSize = 0;
    bool monospacedDigits = false;
    double tracking = 0;
    bool operator==(const QuillaneFontStyleMetrics&) const = default;
};

QuillaneFontStyleMetrics fontStyleMetrics(QuillaneFontStyle style);

// The size class platform controls are drawn in; the largest text size keeps extraLarge.
enum class QuillaneControlSize { regular, large, extraLarge };

// What a text size puts under a window root: the factor every font and growing size is scaled by,
// the default font's size (14 points times the scale), the control size and the minimum height of
// buttons and chips.
struct QuillaneTextSizeMetrics {
    double textScale = 1.0;
    double defaultFontSize = 14;
    QuillaneControlSize controlSize = QuillaneControlSize::regular;
    double buttonMinimumHeight = 30;
    bool operator==(const QuillaneTextSizeMetrics&) const = default;
};

QuillaneTextSizeMetrics textSizeMetrics(QuillaneTextSize size);

// A style resolved for one text scale: the size keeps its fraction (never rounded to whole points).
struct QuillaneScaledFont {
    double pointSize = 14;
    std::optional<QuillaneFontWeight> weight; // none: the regular weight
    QuillaneFontDesign design = QuillaneFontDesign::standard;
    double tracking = 0;
    bool monospacedDigits = false;
    bool operator==(const QuillaneScaledFont&) const = default;
};

// base size × textScale. A scale that is not a positive finite number counts as 1, so a bad
// value can never make text vanish or explode.
QuillaneScaledFont quillaneScaledFont(QuillaneFontStyle style, double textScale,
                                      std::optional<QuillaneFontWeight> weight = std::nullopt,
                                      QuillaneFontDesign design = QuillaneFontDesign::standard);

} // namespace ulvo
