/*
 * Supplies font and control measurements from two constant tables, one keyed by text style and one
 * by text size. A caller takes the text scale from the size metrics and passes it to
 * `quillaneScaledFont`, which looks up the style and multiplies its base size. Both lookups search
 * by key and fall back to a fixed row.
 */
#include "Models/Theme/QuillaneTypography.h"

#include <cmath>

namespace ulvo {

namespace {

struct QuillaneFontStyleRow {
    QuillaneFontStyle style;
    QuillaneFontStyleMetrics metrics;
};

constexpr std::array<QuillaneFontStyleRow, quillaneFontStyleAllCases.size()> quillaneFontStyleRows{{
    {QuillaneFontStyle::caption2, {11, false, 0}},
    {QuillaneFontStyle::caption, {12, false, 0}},
    {QuillaneFontStyle::callout, {14, false, 0}},
    {QuillaneFontStyle::body, {14, false, 0}},
    {QuillaneFontStyle::subheadline, {13, false, 0}},
    {QuillaneFontStyle::headline, {15, false, 0}},
    {QuillaneFontStyle::title3, {20, false, 0}},
    {QuillaneFontStyle::measurement, {20, true, 0}},
    {QuillaneFontStyle::measurementLarge, {34, true, 0}},
    {QuillaneFontStyle::sectionLabel, {11, false, 0.8}},
}};

struct QuillaneTextSizeMetricsRow {
    QuillaneTextSize size;
    QuillaneTextSizeMetrics metrics;
};

// The second number is 14 times the first, worked out by hand (14 × 1.18 = 16.52), so change the
// two together.
constexpr std::array<QuillaneTextSizeMetricsRow, quillaneTextSizeAllCases.size()> quillaneTextSizeMetricsRows{{
    {QuillaneTextSize::standard, {1.0, 14, QuillaneControlSize::regular, 30}},
    {QuillaneTextSize::large, {1.06, 14.84, QuillaneControlSize::large, 34}},
    {QuillaneTextSize::extraLarge, {1.18, 16.52, QuillaneControlSize::extraLarge, 40}},
    {QuillaneTextSize::veryLarge, {1.32, 18.48, QuillaneControlSize::extraLarge, 46}},
}};

} // namespace

QuillaneFontStyleMetrics fontStyleMetrics(QuillaneFontStyle style) {
    for (const auto& row : quillaneFontStyleRows) {
        if (row.style == style) return row.metrics;
    }
    // The index relies on body staying the fourth row; reordering the table would change this
    // fallback.
    return quillaneFontStyleRows[3].metrics; // body
}

QuillaneTextSizeMetrics textSizeMetrics(QuillaneTextSize size) {
    for (const auto& row : quillaneTextSizeMetricsRows) {
        if (row.size == size) return row.metrics;
    }
    return quillaneTextSizeMetricsRows[0].metrics;
}

QuillaneScaledFont quillaneScaledFont(QuillaneFontStyle style, double textScale,
                                      std::optional<QuillaneFontWeight> weight, QuillaneFontDesign design) {
    // The finite test is needed besides the sign test because infinity is also greater than 0.
    const double scale = std::isfinite(textScale) && textScale > 0 ? textScale : 1.0;
    const auto metrics = fontStyleMetrics(style);
    // Only the size is scaled: sectionLabel at 1.32 gives 11 × 1.32 = 14.52 points, with tracking
    // still 0.8.
    return QuillaneScaledFont{
        .pointSize = metrics.baseSize * scale,
        .weight = weight,
        .design = design,
        .tracking = metrics.tracking,
        .monospacedDigits = metrics.monospacedDigits,
    };
}

} // namespace ulvo
