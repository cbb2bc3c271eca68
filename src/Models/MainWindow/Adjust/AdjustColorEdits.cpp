/*
 * Edits a colour adjustment for the Adjust page and derives the texts, layout choices and button
 * states shown there. The value 1 is neutral throughout: the resets write exactly 1, so the exact
 * comparisons report nothing custom right afterwards. Edits change the adjustment passed in,
 * whereas the preview works on a copy and leaves the saved one alone. Nothing is kept between
 * calls.
 */
#include "Models/MainWindow/Adjust/AdjustColorEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"

namespace ulvo::AdjustColorEdits {

void resetLevels(ColorAdjustment& adjustment) {
    adjustment.softwareBrightness = 1;
    adjustment.contrast = 1;
    adjustment.gamma = 1;
}

void resetRGBGains(ColorAdjustment& adjustment) {
    adjustment.redGain = 1;
    adjustment.greenGain = 1;
    adjustment.blueGain = 1;
}

void resetRGBCurves(ColorAdjustment& adjustment) {
    adjustment.redGamma = 1;
    adjustment.greenGamma = 1;
    adjustment.blueGamma = 1;
}

// Exact comparison means that even 1.0001 counts as custom, though it reads "1.00" in the slider
// row.
bool hasCustomLevels(const ColorAdjustment& adjustment) {
    return adjustment.softwareBrightness != 1 || adjustment.contrast != 1 || adjustment.gamma != 1;
}

bool hasCustomRGBAdjustment(const ColorAdjustment& adjustment) {
    return adjustment.redGain != 1 || adjustment.greenGain != 1 || adjustment.blueGain != 1;
}

bool hasCustomRGBCurveAdjustment(const ColorAdjustment& adjustment) {
    return adjustment.redGamma != 1 || adjustment.greenGamma != 1 || adjustment.blueGamma != 1;
}

void applyLevelsQuickOption(ColorAdjustment& adjustment, const LevelsAdjustment::QuickOption& option) {
    adjustment.softwareBrightness =
        std::clamp(option.softwareBrightness, softwareBrightnessMinimum, softwareBrightnessMaximum);
    adjustment.contrast = option.contrast;
    adjustment.gamma = option.gamma;
}

std::string brightnessPercentText(double value) {
    const double percent = std::round(value * 100);
    // The test comes before the cast because converting a double outside the range of `long long`
    // is undefined; 1e15 is well inside it. The cast also drops a negative zero, so -0.001 reads
    // "0%".
    if (!std::isfinite(percent) || std::fabs(percent) > 1e15) return "—";
    return std::to_string(static_cast<long long>(percent)) + "%";
}

std::string decimalValueText(double value) {
    if (!std::isfinite(value)) return "—";
    return fixedPointText(value, 2);
}

int levelsQuickChipColumns(TextSize textSize) {
    switch (textSize) {
    case TextSize::standard:
    case TextSize::large: return 3;
    case TextSize::extraLarge: return 2;
    case TextSize::veryLarge: return 1;
    }
    // Reached only by a value outside the enumerators, which gets the standard layout.
    return 3;
}

bool fineTuningCardsInOneColumn(TextSize textSize) {
    return textSize == TextSize::veryLarge;
}

bool isWideAdjustPage(double contentWidth) {
    // A width of exactly 690 is already wide.
    return contentWidth >= wideAdjustPageWidth;
}

HoldToCompareAvailability holdToCompareAvailability(const std::optional<EffectRecoverySnapshot>& snapshot,
                                                    bool softwareColorCorrectionEnabled) {
    // Without a snapshot both flags stay false, so the button is hidden whatever the switch says.
    if (!snapshot) return {};
    return {true, snapshot->mode == EffectRecoveryMode::active && softwareColorCorrectionEnabled};
}

std::string brightnessGaugeSubtitle(const std::optional<EffectRecoverySnapshot>& snapshot,
                                    bool softwareColorCorrectionEnabled) {
    // The switch is tested first, so its text wins even when the effect is also suspended or being
    // compared.
    if (!softwareColorCorrectionEnabled) return "저장값 · 색감 적용 꺼짐";
    if (snapshot) {
        switch (snapshot->mode) {
        case EffectRecoveryMode::active: break;
        case EffectRecoveryMode::suspended: return "저장값 · 잠시 꺼짐";
        case EffectRecoveryMode::comparingStock: return "저장값 · 기본 색상 비교 중";
        }
    }
    // Having no snapshot is treated like the active mode.
    return "Ulvo가 화면 위에 적용";
}

ColorAdjustment brightnessPreview(const ColorAdjustment& saved, bool softwareColorCorrectionEnabled, double value) {
    if (!softwareColorCorrectionEnabled) return ColorAdjustment{};
    ColorAdjustment preview = saved;
    preview.softwareBrightness = value;
    // The limit is applied after the dragged value is set, so a drag to 1.7 previews as 1.5.
    return ColorAdjustmentEditing::limitingSoftwareBrightness(preview);
}

} // namespace ulvo::AdjustColorEdits
