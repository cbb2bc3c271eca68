#pragma once

#include <cstdint>

#include "Models/HotKeys/BrightnessHotKeyDirection.h"

namespace ulvo {

// The net effect of one or more brightness-key presses on one display, kept as a function of the
// brightness the display will have when the presses are finally applied (which the thread that
// takes the keys cannot know). Applying it to a base brightness gives the same result as clamping
// the base into [floor, 1] and then applying the presses one by one, each adding its step and
// clamping again. Fixed size: holding a key never grows it.
struct BrightnessDirectionAccumulator {
    // Floor and ceiling of every media-key brightness.
    static constexpr double minimumBrightness = 0.05;
    static constexpr double maximumBrightness = 1.0;
    // One press, as a fraction of full scale.
    static constexpr double mediaKeyStep = 0.02;

    // Presses folded in.
    std::int64_t count = 0;
    double step = mediaKeyStep;
    // Sum of the signed steps.
    double offset = 0;
    // Bounds of the result, each always within [minimumBrightness, maximumBrightness].
    double lowerBound = minimumBrightness;
    double upperBound = maximumBrightness;

    // A fresh accumulator of the media keys with `firstPress` already appended.
    static BrightnessDirectionAccumulator startingWith(BrightnessHotKeyDirection firstPress);

    // Adds +step for up or -step for down to `offset`, shifts both bounds by the same amount,
    // clamping each into the floor and ceiling, and counts the press.
    void append(BrightnessHotKeyDirection direction);

    // min(upperBound, max(lowerBound, base + offset)). A base that is not a number gives the
    // lower bound.
    double applied(double base) const;

    // Folds presses that came after these ones into this accumulator, so that applying the result
    // equals applying this one and then `later`. A `later` without presses changes nothing; the
    // step stays this one's.
    void compose(const BrightnessDirectionAccumulator& later);

    bool operator==(const BrightnessDirectionAccumulator&) const = default;
};

} // namespace ulvo
