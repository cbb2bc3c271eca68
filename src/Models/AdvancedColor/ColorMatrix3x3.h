#pragma once

#include <array>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"

namespace ulvo {

// A 3x3 matrix on linear RGB, row-major: row i gives output channel i (0 red, 1 green, 2 blue)
// and column j is the weight of input channel j, applied to a column vector (out = M * in).
struct ColorMatrix3x3 {
    using Row = std::array<double, 3>;
    std::array<Row, 3> rows{};

    static ColorMatrix3x3 identity();

    // self x other.
    ColorMatrix3x3 multiplied(const ColorMatrix3x3& other) const;

    // The hue-rotate colour matrix of the web's filter effects, for an angle clamped to
    // -180...180 degrees (an angle that is not finite rotates nothing). Every row sums to 1.
    static ColorMatrix3x3 hueRotation(double degrees);

    // The one matrix of an advanced adjustment, with its values clamped: grayscale acts first,
    // then vibrance, then saturation, and hue rotation last. Greys pass unchanged.
    static ColorMatrix3x3 advancedColor(const AdvancedColorAdjustment& adjustment);

    bool operator==(const ColorMatrix3x3&) const = default;

private:
    // Row i is (1 - amount_i) times the BT.709 luma weights plus amount_i at column i: an amount
    // of 1 keeps the channel, 0 gives its luma, more than 1 pushes it away from grey.
    static ColorMatrix3x3 lumaPreservingSaturationMatrix(double redAmount, double greenAmount, double blueAmount);
};

} // namespace ulvo
