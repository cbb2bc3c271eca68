#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DisplayID.h"
#include "Models/DisplayRect.h"

namespace ulvo {

// One screen as the HUD sees it, in the global display space (points, y growing downwards).
struct BrightnessHUDScreen {
    // The display number the screen shows; none when the platform gives none.
    std::optional<DisplayID> screenNumber;
    DisplayRect frame;
    // The frame without the panels and docks of the desktop.
    DisplayRect visibleFrame;
    // The screen the platform names as its main one.
    bool isMain = false;

    bool operator==(const BrightnessHUDScreen&) const = default;
};

// Where the HUD learns about screens and the pointer; asked afresh on every presentation.
struct BrightnessHUDScreenEnvironment {
    std::function<std::vector<BrightnessHUDScreen>()> screens;
    // The pointer location; none when it cannot be read.
    std::function<std::optional<DisplayPoint>()> mouseLocation;
};

} // namespace ulvo
