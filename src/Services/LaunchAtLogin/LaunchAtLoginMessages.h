#pragma once

#include <string>

#include "Models/LaunchAtLogin/LaunchAtLoginStatus.h"

namespace ulvo {

// The Korean message shown after a launch-at-login change ended in `status`; for `failed`, the
// general failure text of the requested direction. `unavailable` names the user's autostart entry,
// which is there but cannot be read, and says what to do about it.
std::string launchAtLoginStatusMessage(const LaunchAtLoginStatus& status);

} // namespace ulvo
