#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/HUD/BrightnessHUDScreen.h"

namespace ulvo {

// Screens and pointer from the display platform. The platform knows nothing of desktop panels,
// so a screen's visible frame is its whole frame; an interface that knows better supplies its own
// environment.
BrightnessHUDScreenEnvironment brightnessHUDPlatformScreens(std::shared_ptr<platform::DisplayPlatform> displays);

} // namespace ulvo
