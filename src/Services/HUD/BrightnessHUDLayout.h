#pragma once

#include <optional>
#include <vector>

#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DisplayID.h"
#include "Models/DisplayRect.h"
#include "Services/HUD/BrightnessHUDScreen.h"

namespace ulvo {

// The card's size and timing.
struct BrightnessHUDLayout {
    static constexpr double width = 280;
    static constexpr double height = 132;
    // The lift of the card above the bottom of the visible frame: a twelfth of its height, but
    // at least 48 and at most 120 points.
    static constexpr double minimumLift = 48;
    static constexpr double maximumLift = 120;

    // From the last key: fully visible this long, then a fade of `fadeDuration`, then ordered
    // out `orderOutDelay` after the fade has ended.
    static constexpr double visibleDuration = 1.25;
    static constexpr double fadeDuration = 0.18;
    static constexpr double orderOutDelay = 0.2;

    static double lift(double visibleHeight);

    // The card's frame on a screen with this visible frame: centred horizontally, its bottom
    // edge `lift` above the visible bottom, made integral (the smallest whole-point rectangle
    // that contains it). None for a visible frame that is not finite.
    static std::optional<DisplayRect> frame(const DisplayRect& visibleFrame);

    // The screen for feedback about `displayID`: the first screen showing that display; else
    // (no number, or no such screen) the first screen under the pointer; else the main screen;
    // else the first screen; none without screens.
    static std::optional<BrightnessHUDScreen> targetScreen(const std::vector<BrightnessHUDScreen>& screens,
                                                           const std::optional<DisplayID>& displayID,
                                                           const std::optional<DisplayPoint>& mouseLocation);
};

} // namespace ulvo
