/*
 * Adapts the display platform to the two functions through which the HUD asks for screens and the
 * pointer. Both query the platform at each call and cache nothing, so a changed screen layout
 * shows up on the next presentation. Without a platform they report no screens and no pointer.
 */
#include "Services/HUD/BrightnessHUDPlatformScreens.h"

#include <utility>

namespace ulvo {
namespace {

DisplayRect hudDisplayRect(const platform::PlatformRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

BrightnessHUDScreenEnvironment brightnessHUDPlatformScreens(std::shared_ptr<platform::DisplayPlatform> displays) {
    BrightnessHUDScreenEnvironment environment;
    environment.screens = [displays] {
        std::vector<BrightnessHUDScreen> screens;
        if (!displays) {
            return screens;
        }
        for (const auto& description : displays->screens()) {
            BrightnessHUDScreen screen;
            screen.screenNumber = description.screenNumber;
            screen.frame = hudDisplayRect(description.frame);
            screen.visibleFrame = screen.frame;
            // The number is tested first because it is dereferenced for isMain(); a screen without
            // one is never main.
            screen.isMain = description.screenNumber && displays->isMain(*description.screenNumber);
            screens.push_back(screen);
        }
        return screens;
    };
    // Moving the pointer is fine here, since the first function already holds its own copy.
    environment.mouseLocation = [displays = std::move(displays)]() -> std::optional<DisplayPoint> {
        if (!displays) {
            return std::nullopt;
        }
        const auto location = displays->cursorLocation();
        if (!location) {
            return std::nullopt;
        }
        return DisplayPoint{location->x, location->y};
    };
    return environment;
}

} // namespace ulvo
