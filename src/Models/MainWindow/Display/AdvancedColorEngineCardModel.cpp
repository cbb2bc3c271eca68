/*
 * Supplies the data behind a card of four colour sliders: a fixed row table, access to an
 * AdvancedColorAdjustment by field, the text beside each value and the enabled state of three
 * buttons. The field enum ties these together, since the enum stored in a row also selects the
 * struct member to read or write and the number format. Values pass through in stored units and
 * are not clamped here. The row table is the only data that outlives a call, and it is constant.
 */
#include "Models/MainWindow/Display/AdvancedColorEngineCardModel.h"

#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"
#include "Models/Components/AdjustmentNudge.h"

namespace ulvo {

namespace {

// `value` with `decimals` decimals, halves rounded away from zero (printf would round the binary
// value, so 0.125 could read "0.12").
std::string advancedColorRoundedText(double value, int decimals, const char* suffix) {
    // NaN and infinities become a dash text that keeps its unit, such as "--%", so no rounding
    // runs on them.
    if (!std::isfinite(value)) return std::string("--") + suffix;
    const double scale = std::pow(10.0, decimals);
    // With value 0.125 and two decimals, scale is 100, 12.5 rounds to 13 and the result is 0.13;
    // -0.125 gives -0.13 in the same way.
    double rounded = std::round(value * scale) / scale;
    // For example, -0.3 at zero decimals rounds to negative zero, which compares equal to 0, so
    // this assignment drops the sign.
    if (rounded == 0) rounded = 0; // no "-0"
    return fixedPointText(rounded, decimals) + suffix;
}

} // namespace

const std::array<AdvancedColorEngineSliderRow, 4>& advancedColorEngineSliderRows() {
    using Adjustment = AdvancedColorAdjustment;
    // Built once on the first call, so the returned reference stays valid for later callers.
    // Ranges and nudge steps are in stored units: 0.01 on a normalizedPercent row moves the shown
    // text by one percentage point, while 1 on the hue row is one degree.
    static const std::array<AdvancedColorEngineSliderRow, 4> rows{{
        {AdvancedColorEngineField::saturation,
         "채도",
         "색의 선명도",
         {Adjustment::minimumSaturation, Adjustment::maximumSaturation},
         0.05,
         NumericAdjustmentStyle::decimal},
        {AdvancedColorEngineField::vibranceAmount,
         "색감 강화",
         "정적 색상 프로파일 행렬 채널 믹싱",
         {Adjustment::minimumVibranceAmount, Adjustment::maximumVibranceAmount},
         0.01,
         NumericAdjustmentStyle::normalizedPercent},
        {AdvancedColorEngineField::hueRotationDegrees,
         "색조 회전",
         "전체 색상 축 회전",
         {Adjustment::minimumHueRotationDegrees, Adjustment::maximumHueRotationDegrees},
         1,
         NumericAdjustmentStyle::degrees},
        {AdvancedColorEngineField::grayscaleAmount,
         "흑백",
         "색을 줄이고 명암 중심으로 보기",
         {Adjustment::minimumGrayscaleAmount, Adjustment::maximumGrayscaleAmount},
         0.01,
         NumericAdjustmentStyle::normalizedPercent},
    }};
    return rows;
}

double advancedColorEngineValue(const AdvancedColorAdjustment& adjustment, AdvancedColorEngineField field) {
    switch (field) {
    case AdvancedColorEngineField::saturation: return adjustment.saturation;
    case AdvancedColorEngineField::vibranceAmount: return adjustment.vibranceAmount;
    case AdvancedColorEngineField::hueRotationDegrees: return adjustment.hueRotationDegrees;
    case AdvancedColorEngineField::grayscaleAmount: return adjustment.grayscaleAmount;
    }
    // Reached only when field holds none of the four enumerators, because each case above returns.
    return 0;
}

void setAdvancedColorEngineValue(AdvancedColorAdjustment& adjustment, AdvancedColorEngineField field, double value) {
    // A field value outside the enumerators matches no case and leaves the adjustment as it was.
    switch (field) {
    case AdvancedColorEngineField::saturation: adjustment.saturation = value; return;
    case AdvancedColorEngineField::vibranceAmount: adjustment.vibranceAmount = value; return;
    case AdvancedColorEngineField::hueRotationDegrees: adjustment.hueRotationDegrees = value; return;
    case AdvancedColorEngineField::grayscaleAmount: adjustment.grayscaleAmount = value; return;
    }
}

std::string advancedColorEngineValueText(AdvancedColorEngineField field, double value) {
    switch (field) {
    case AdvancedColorEngineField::saturation: return advancedColorRoundedText(value, 2, "");
    case AdvancedColorEngineField::hueRotationDegrees: return advancedColorRoundedText(value, 0, "°");
    case AdvancedColorEngineField::vibranceAmount:
    // These two fields are stored as fractions, so they are scaled before rounding: 0.125 becomes
    // 12.5 and reads "13%".
    case AdvancedColorEngineField::grayscaleAmount: return advancedColorRoundedText(value * 100, 0, "%");
    }
    return {};
}

std::string advancedColorEngineLiveText(AdvancedColorEngineField field, double value) {
    switch (field) {
    case AdvancedColorEngineField::vibranceAmount:
    // The fraction is handed over unscaled here, unlike in the resting text, which multiplies by
    // 100 first.
    case AdvancedColorEngineField::grayscaleAmount: return AdjustmentNudge::percentText(value);
    case AdvancedColorEngineField::saturation:
    // These two fields have no separate live format and fall through to the resting text below.
    case AdvancedColorEngineField::hueRotationDegrees: break;
    }
    return advancedColorEngineValueText(field, value);
}

AdvancedColorEngineButtons AdvancedColorEngineButtons::make(const AdvancedColorAdjustment& adjustment) {
    const bool adjusted = !adjustment.isNeutral();
    // The initialisers are positional: generate, restore, reset. Reordering the struct's fields
    // would silently swap them, as all three are bool. Restore stays enabled even for a neutral
    // adjustment.
    return {adjusted, true, adjusted};
}

} // namespace ulvo
