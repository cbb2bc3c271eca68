/*
 * Builds the colour matrices for saturation, vibrance, grayscale and hue, and folds them into one.
 * An adjustment is clamped once, each effect becomes its own matrix, and the products are taken in
 * a fixed order. The rows of each factor sum to 1 up to rounding, and so do those of the product,
 * which is what keeps greys unchanged.
 */
#include "Models/AdvancedColor/ColorMatrix3x3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ulvo {
namespace {

// ITU-R BT.709 luma weights. The hue rotation keeps its own three-digit set below.
constexpr std::array<double, 3> lumaWeights{0.2126, 0.7152, 0.0722};

} // namespace

ColorMatrix3x3 ColorMatrix3x3::identity() {
    return {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
}

// Not commutative: on a column vector `other` acts first and this matrix second.
ColorMatrix3x3 ColorMatrix3x3::multiplied(const ColorMatrix3x3& other) const {
    ColorMatrix3x3 result;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            double sum = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                sum += rows[i][k] * other.rows[k][j];
            }
            result.rows[i][j] = sum;
        }
    }
    return result;
}

// With an amount of 0.5 for red, row 0 is 0.6063, 0.3576, 0.0361. The luma weights sum to 1, so
// each row does too, even when the three amounts differ.
ColorMatrix3x3 ColorMatrix3x3::lumaPreservingSaturationMatrix(double redAmount, double greenAmount, double blueAmount) {
    const std::array<double, 3> amounts{redAmount, greenAmount, blueAmount};
    ColorMatrix3x3 result;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            result.rows[i][j] = lumaWeights[j] * (1 - amounts[i]);
        }
        result.rows[i][i] += amounts[i];
    }
    return result;
}

ColorMatrix3x3 ColorMatrix3x3::hueRotation(double degrees) {
    // Finiteness is tested first, since std::clamp would let NaN through into every entry.
    const double d = std::isfinite(degrees) ? std::clamp(degrees, AdvancedColorAdjustment::minimumHueRotationDegrees,
                                                         AdvancedColorAdjustment::maximumHueRotationDegrees)
                                            : 0.0;
    const double theta = d * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // In each row the constants add up to 1 while the cosine and the sine coefficients each cancel
    // to 0, so a changed digit must be balanced within its row. At 0 degrees this is the identity.
    return {{{
        {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
        {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
        {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s},
    }}};
}

ColorMatrix3x3 ColorMatrix3x3::advancedColor(const AdvancedColorAdjustment& adjustment) {
    const auto values = adjustment.clamped();
    const double s = values.saturation;
    const double v = values.vibranceAmount;
    const double g = values.grayscaleAmount;
    const auto hue = hueRotation(values.hueRotationDegrees);
    const auto saturation = lumaPreservingSaturationMatrix(s, s, s);
    // Full vibrance gives amounts of 1.25, 1.45 and 1.75; none gives 1 throughout, the identity.
    const auto vibrance = lumaPreservingSaturationMatrix(1 + 0.25 * v, 1 + 0.45 * v, 1 + 0.75 * v);
    // Inverted because an amount of 0 means pure luma: g = 1 makes every row the luma weights.
    const auto grayscale = lumaPreservingSaturationMatrix(1 - g, 1 - g, 1 - g);
    return hue.multiplied(saturation).multiplied(vibrance).multiplied(grayscale);
}

} // namespace ulvo
