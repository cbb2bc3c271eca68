/*
 * Converts between a fraction and the monitor's raw scale, with a maximum of zero meaning no
 * scale.
 */
#include "Models/DDC/DDCControlValue.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

std::uint16_t DDCControlValue::scaledValue(double fraction) const {
    // NaN must stop here: clamp would let it through, and converting it to an integer is
    // undefined.
    if (maximum == 0 || std::isnan(fraction)) {
        return 0;
    }
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // std::round rounds halves away from zero; the product never leaves 0...maximum.
    return static_cast<std::uint16_t>(std::round(clamped * static_cast<double>(maximum)));
}

std::string DDCControlValue::percentLabel() const {
    if (maximum == 0) {
        return std::to_string(current);
    }
    const double ratio = static_cast<double>(current) / static_cast<double>(maximum);
    if (ratio <= 0) {
        return "0%";
    }
    // Capping comes before rounding, so 120 of 100 gives "100%".
    const auto percent = static_cast<int>(std::round(std::min(ratio, 1.0) * 100.0));
    return std::to_string(percent) + "%";
}

} // namespace ulvo
