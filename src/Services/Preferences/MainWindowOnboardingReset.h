#pragma once

#include <optional>
#include <string>

#include "Models/MainWindow/MainWindowViewState.h"
#include "Platform/SettingsSuite.h"

namespace ulvo {

// Brings the main window's guide back by removing the key the main window sets once its
// getting-started guide has ended (`mainWindowOnboardingCompletedKey`) (an absent key is fine). Returns the
// Korean status text to show: the promise that the guide will appear, or, when the defaults
// cannot be written, why it will not (never a success that did not happen).
std::string resetMainWindowOnboarding(platform::SettingsSuite* standardDefaults);

// The same on the application's own defaults suite, opened afresh for each call (nothing open:
// the reason).
std::string resetMainWindowOnboardingInStandardDefaults();

} // namespace ulvo
