/*
 * Works out where the HUD card goes. targetScreen() picks a screen, and the caller passes that
 * screen's visible frame to frame(), which uses lift() for the gap below the card. Nothing is
 * stored between calls.
 */
#include "Services/HUD/BrightnessHUDLayout.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

// A visible height of 900 gives 75; 480 gives 40, raised to 48; 1800 gives 150, lowered to 120.
double BrightnessHUDLayout::lift(double visibleHeight) {
    return std::clamp(visibleHeight / 12, minimumLift, maximumLift);
}

std::optional<DisplayRect> BrightnessHUDLayout::frame(const DisplayRect& visibleFrame) {
    if (!std::isfinite(visibleFrame.x) || !std::isfinite(visibleFrame.y) || !std::isfinite(visibleFrame.width) ||
        !std::isfinite(visibleFrame.height)) {
        return std::nullopt;
    }
    const double minX = visibleFrame.x + visibleFrame.width / 2 - width / 2;
    // y grows downwards, so the bottom edge is y plus height and the lift is subtracted.
    const double maxY = visibleFrame.y + visibleFrame.height - lift(visibleFrame.height);
    const double minY = maxY - height;
    const double left = std::floor(minX);
    const double top = std::floor(minY);
    // Rounding both edges outwards can add a point: a visible width of 1365 from x 0 gives edges
    // 542.5 and 822.5, so left 542 and width 281.
    return DisplayRect{left, top, std::ceil(minX + width) - left, std::ceil(maxY) - top};
}

std::optional<BrightnessHUDScreen> BrightnessHUDLayout::targetScreen(const std::vector<BrightnessHUDScreen>& screens,
                                                                     const std::optional<DisplayID>& displayID,
                                                                     const std::optional<DisplayPoint>& mouseLocation) {
    if (displayID) {
        const auto shown = std::find_if(screens.begin(), screens.end(), [&](const BrightnessHUDScreen& screen) {
            return screen.screenNumber && *screen.screenNumber == *displayID;
        });
        // A display number that no screen shows falls through to the pointer.
        if (shown != screens.end()) {
            return *shown;
        }
    }
    if (mouseLocation) {
        const auto underPointer = std::find_if(screens.begin(), screens.end(), [&](const BrightnessHUDScreen& screen) {
            return displayRectContains(screen.frame, *mouseLocation);
        });
        if (underPointer != screens.end()) {
            return *underPointer;
        }
    }
    const auto main =
        std::find_if(screens.begin(), screens.end(), [](const BrightnessHUDScreen& screen) { return screen.isMain; });
    if (main != screens.end()) {
        return *main;
    }
    if (!screens.empty()) {
        return screens.front();
    }
    return std::nullopt;
}

} // namespace ulvo
