/*
 * Limits the brightness of an edited adjustment and converts a colour temperature to warmth, each
 * without shared state.
 */
#include "Models/ColorOutput/ColorAdjustmentEditing.h"

#include <algorithm>
#include <cmath>

namespace ulvo::ColorAdjustmentEditing {

namespace {

constexpr double neutralColorTemperatureKelvin = 6500;
constexpr double warmestColorTemperatureKelvin = 2700;
constexpr double coolestColorTemperatureKelvin = 9300;

} // namespace

ColorAdjustment limitingSoftwareBrightness(ColorAdjustment adjustment) {
    // Needed because std::clamp would let NaN through; infinities need no case, as they end at 0.1
    // or 1.5.
    if (std::isnan(adjustment.softwareBrightness)) {
        adjustment.softwareBrightness = 1;
    }
    adjustment.softwareBrightness =
        std::clamp(adjustment.softwareBrightness, minimumSoftwareBrightness, maximumSoftwareBrightness);
    return adjustment;
}

double warmthForColorTemperature(double kelvin) {
    if (std::isnan(kelvin)) {
        return 0;
    }
    if (kelvin <= warmestColorTemperatureKelvin) {
        return 1;
    }
    if (kelvin > coolestColorTemperatureKelvin) {
        return -1;
    }
    // 5550 K gives 950 / 3800 = 0.25. Exactly 9300 K passes the test above and reaches the last
    // formula, which gives -2800 / 2800 = -1.
    if (kelvin <= neutralColorTemperatureKelvin) {
        return (neutralColorTemperatureKelvin - kelvin) /
               (neutralColorTemperatureKelvin - warmestColorTemperatureKelvin);
    }
    return (neutralColorTemperatureKelvin - kelvin) / (coolestColorTemperatureKelvin - neutralColorTemperatureKelvin);
}

} // namespace ulvo::ColorAdjustmentEditing
