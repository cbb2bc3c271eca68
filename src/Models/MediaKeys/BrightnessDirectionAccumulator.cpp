/*
 * Folds key presses into one offset and two bounds, so a whole run of presses is applied later
 * with one addition and one clamp.
 */
#include "Models/MediaKeys/BrightnessDirectionAccumulator.h"

#include <algorithm>

namespace ulvo {

namespace {
double clampedMediaKeyBrightness(double value) {
    return std::min(BrightnessDirectionAccumulator::maximumBrightness,
                    std::max(BrightnessDirectionAccumulator::minimumBrightness, value));
}
} // namespace

BrightnessDirectionAccumulator BrightnessDirectionAccumulator::startingWith(BrightnessHotKeyDirection firstPress) {
    BrightnessDirectionAccumulator accumulator;
    accumulator.append(firstPress);
    return accumulator;
}

void BrightnessDirectionAccumulator::append(BrightnessHotKeyDirection direction) {
    const double signedStep = direction == BrightnessHotKeyDirection::up ? step : -step;
    offset += signedStep;
    // The bounds move with the offset, so a step lost at a limit stays lost: up then down from 1.0
    // ends at 0.98, as the upper bound goes 1.0, 1.0, 0.98.
    lowerBound = clampedMediaKeyBrightness(lowerBound + signedStep);
    upperBound = clampedMediaKeyBrightness(upperBound + signedStep);
    count += 1;
}

double BrightnessDirectionAccumulator::applied(double base) const {
    // lowerBound must stay the first argument of std::max, which returns its first argument when
    // the other is NaN.
    return std::min(upperBound, std::max(lowerBound, base + offset));
}

void BrightnessDirectionAccumulator::compose(const BrightnessDirectionAccumulator& later) {
    if (later.count == 0) return;
    offset += later.offset;
    // Each bound goes through `later` the way applied() treats a base.
    lowerBound = std::min(later.upperBound, std::max(later.lowerBound, lowerBound + later.offset));
    upperBound = std::min(later.upperBound, std::max(later.lowerBound, upperBound + later.offset));
    count += later.count;
}

} // namespace ulvo
