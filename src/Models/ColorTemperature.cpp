/*
 * Converts between warmth and Kelvin along two straight lines that meet at neutral, and formats
 * temperatures as labels. Inputs outside the range are clamped before either slope is used.
 */
#include "Models/ColorTemperature.h"

#include <algorithm>
#include <cmath>

namespace ulvo::ColorTemperature {

double kelvin(double forWarmth) {
    const double warmthValue = forWarmth;
    if (std::isnan(warmthValue)) return neutralKelvin;
    if (warmthValue <= -1) return maximumKelvin;
    if (warmthValue > 1) return minimumKelvin;
    // Warmth 0.5 gives 6500 - 0.5 * 3800 = 4600 K.
    if (warmthValue >= 0) return neutralKelvin - warmthValue * warmKelvinPerWarmth;
    // Warmth is negative here, so subtracting raises the temperature: -0.5 gives 6500 + 1400 =
    // 7900 K.
    return neutralKelvin - warmthValue * coolKelvinPerWarmth;
}

double warmth(double forKelvin) {
    const double kelvinValue = forKelvin;
    if (std::isnan(kelvinValue)) return 0;
    if (kelvinValue <= minimumKelvin) return 1;
    if (kelvinValue > maximumKelvin) return -1;
    if (kelvinValue <= neutralKelvin) return (neutralKelvin - kelvinValue) / warmKelvinPerWarmth;
    return -(kelvinValue - neutralKelvin) / coolKelvinPerWarmth;
}

std::string kelvinText(double kelvinValue) {
    // The starting value also serves as the label for input that is not a number, "2700K".
    double shown = minimumKelvin;
    if (!std::isnan(kelvinValue) && kelvinValue > minimumKelvin) {
        // std::round rounds halves away from zero.
        shown = std::round(std::min(kelvinValue, maximumKelvin) / kelvinStep) * kelvinStep;
    }
    return std::to_string(static_cast<long long>(shown)) + "K";
}

std::string displayText(double forWarmth) {
    return kelvinText(kelvin(forWarmth));
}

} // namespace ulvo::ColorTemperature
