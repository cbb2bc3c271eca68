#pragma once

#include <string>

#include "Models/LaunchAtLogin/LaunchAtLoginStatus.h"

namespace ulvo {

// The Korean message shown after a launch-at-login change ended in `status`; for `failed`, the
// general failure text of the requested direction.
std::string launchAtLoginStatusMessage(const LaunchAtLoginStatus& status);

} // namespace ulvo
