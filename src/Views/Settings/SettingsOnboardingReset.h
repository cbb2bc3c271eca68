#pragma once

#include <optional>
#include <string>

#include "Platform/UserDefaults.h"

namespace ulvo {

// The key in the application's standard defaults that the main window sets once its
// getting-started guide has ended; without it the guide opens again by itself.
inline constexpr const char* mainWindowOnboardingCompletedKey = "Ulvo.mainWindowOnboardingCompleted.v1";

// Brings the main window's guide back by removing that key (an absent key is fine). Returns the
// Korean status text to show: the promise that the guide will appear, or, when the defaults
// cannot be written, why it will not (never a success that did not happen).
std::string resetMainWindowOnboarding(platform::UserDefaults* standardDefaults);

} // namespace ulvo
