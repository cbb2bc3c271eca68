/*
 * Turns a colour adjustment into three lookup tables of floats, one per channel. The settings are
 * first made finite and, except for the gains, bounded; exponents and warmth factors are then
 * worked out once, as they hold for the whole table. The loop shapes an input level by contrast
 * and the shared exponent, and channelValue finishes it separately for red, green and blue.
 */
#include "Models/GammaTransferTables.h"

#include <cmath>

namespace ulvo {
namespace {

double finiteOr(double value, double neutral) {
    return std::isfinite(value) ? value : neutral;
}

// The finite test comes first: an infinite brightness becomes the neutral 1, not the upper bound
// 1.5.
double limited(double value, double lowest, double highest, double neutral) {
    const double finite = finiteOr(value, neutral);
    if (finite < lowest) {
        return lowest;
    }
    if (finite > highest) {
        return highest;
    }
    return finite;
}

struct WarmthFactors {
    double red;
    double green;
    double blue;
};

// Both formulas reach 1, 1, 1 at warmth 0. Warmth 1 gives 1.12, 0.96, 0.68 and warmth -1 gives
// 0.8, 1, 1.12.
WarmthFactors warmthFactors(double warmth) {
    if (warmth > 0) {
        return {1 + 0.12 * warmth, 1 - 0.04 * warmth, 1 - 0.32 * warmth};
    }
    return {1 + 0.2 * warmth, 1, 1 - 0.12 * warmth};
}

} // namespace

GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment, int tableSize) {
    // Two entries are the least that keep the divisor count - 1 above zero.
    const int count = tableSize > 2 ? tableSize : 2;
    const auto entries = static_cast<std::size_t>(count);
    GammaTransferTables tables{std::vector<float>(entries, 0.0F), std::vector<float>(entries, 0.0F),
                               std::vector<float>(entries, 0.0F)};

    const double brightness = limited(adjustment.softwareBrightness, 0.1, 1.5, 1);
    const double contrast = limited(adjustment.contrast, 0.2, 2, 1);
    const double gamma = limited(adjustment.gamma, 0.2, 3, 1);
    const double redGamma = limited(adjustment.redGamma, 0.4, 2.5, 1);
    const double greenGamma = limited(adjustment.greenGamma, 0.4, 2.5, 1);
    const double blueGamma = limited(adjustment.blueGamma, 0.4, 2.5, 1);
    const double warmth = limited(adjustment.warmth, -1, 1, 0);
    const double redGain = finiteOr(adjustment.redGain, 1);
    const double greenGain = finiteOr(adjustment.greenGain, 1);
    const double blueGain = finiteOr(adjustment.blueGain, 1);
    const bool invert = adjustment.outputFilter == OutputFilter::invert;

    const WarmthFactors factors = warmthFactors(warmth);
    const double commonExponent = 1 / gamma;
    const double redExponent = 1 / redGamma;
    const double greenExponent = 1 / greenGamma;
    const double blueExponent = 1 / blueGamma;

    const auto channelValue = [&](double base, double exponent, double gain, double factor) {
        const double channel = std::pow(base, exponent);
        // The gains have no bounds, so this product can leave 0..1: a negative gain ends at 0, a
        // huge one at 1.
        double value = factor * (gain * (brightness * channel));
        if (value > 1) {
            value = 1;
        } else if (value <= 0) {
            value = 0;
        }
        return static_cast<float>(invert ? 1 - value : value);
    };

    for (int index = 0; index < count; ++index) {
        const double t = static_cast<double>(index) / static_cast<double>(count - 1);
        double x = contrast * (t - 0.5) + 0.5;
        // A negative base with a fractional exponent would make std::pow return NaN, so x is
        // bounded first: contrast 2 at t = 0.1 gives -0.3, which becomes 0.
        if (x <= 0) {
            x = 0;
        }
        if (x > 1) {
            x = 1;
        }
        const double base = std::pow(x, commonExponent);
        const auto slot = static_cast<std::size_t>(index);
        tables.red[slot] = channelValue(base, redExponent, redGain, factors.red);
        tables.green[slot] = channelValue(base, greenExponent, greenGain, factors.green);
        tables.blue[slot] = channelValue(base, blueExponent, blueGain, factors.blue);
    }
    return tables;
}

} // namespace ulvo
