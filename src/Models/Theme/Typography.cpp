/*
 * Turns a named text style and a text scale into a concrete font, and a text size into its layout
 * metrics. Both lookups scan small compile-time tables and fall back to a default row, so they
 * return usable metrics for an unlisted value too. A caller passes the scale to scaledFont, which
 * takes the base metrics from the style table.
 */
#include "Models/Theme/Typography.h"

#include <cmath>

namespace ulvo {

namespace {

struct FontStyleRow {
    FontStyle style;
    FontStyleMetrics metrics;
};

constexpr std::array<FontStyleRow, fontStyleAllCases.size()> fontStyleRows{{
    {FontStyle::caption2, {11, false, 0}},
    {FontStyle::caption, {12, false, 0}},
    {FontStyle::callout, {14, false, 0}},
    {FontStyle::body, {14, false, 0}},
    {FontStyle::subheadline, {13, false, 0}},
    {FontStyle::headline, {15, false, 0}},
    {FontStyle::title3, {20, false, 0}},
    {FontStyle::measurement, {20, true, 0}},
    {FontStyle::measurementLarge, {34, true, 0}},
    {FontStyle::sectionLabel, {11, false, 0.8}},
}};

struct TextSizeMetricsRow {
    TextSize size;
    TextSizeMetrics metrics;
};

// The second number is written out, not computed, so it must change along with the scale: 14 ×
// 1.18 = 16.52.
constexpr std::array<TextSizeMetricsRow, textSizeAllCases.size()> textSizeMetricsRows{{
    {TextSize::standard, {1.0, 14, ControlSize::regular, 30}},
    {TextSize::large, {1.06, 14.84, ControlSize::large, 34}},
    {TextSize::extraLarge, {1.18, 16.52, ControlSize::extraLarge, 40}},
    {TextSize::veryLarge, {1.32, 18.48, ControlSize::extraLarge, 46}},
}};

} // namespace

FontStyleMetrics fontStyleMetrics(FontStyle style) {
    for (const auto& row : fontStyleRows) {
        if (row.style == style) return row.metrics;
    }
    // Indexed by position, so body must stay the fourth row; the other rows are found by their
    // style.
    return fontStyleRows[3].metrics; // body
}

TextSizeMetrics textSizeMetrics(TextSize size) {
    for (const auto& row : textSizeMetricsRows) {
        if (row.size == size) return row.metrics;
    }
    return textSizeMetricsRows[0].metrics;
}

ScaledFont scaledFont(FontStyle style, double textScale, std::optional<FontWeight> weight, FontDesign design) {
    // Infinity passes the > 0 test, hence the isfinite check.
    const double scale = std::isfinite(textScale) && textScale > 0 ? textScale : 1.0;
    const auto metrics = fontStyleMetrics(style);
    // Only the size is scaled: sectionLabel at 1.32 gives 11 × 1.32 = 14.52 points with tracking
    // still 0.8.
    return ScaledFont{
        .pointSize = metrics.baseSize * scale,
        .weight = weight,
        .design = design,
        .tracking = metrics.tracking,
        .monospacedDigits = metrics.monospacedDigits,
    };
}

} // namespace ulvo
