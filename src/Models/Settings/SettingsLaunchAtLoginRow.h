#pragma once

#include <string>

#include "Models/LaunchAtLogin/LaunchAtLoginStatus.h"
#include "Models/Settings/SettingsInk.h"

namespace ulvo {

// What the launch-at-login switch shows for the login item's state: the switch's position (the
// switch never keeps a value of its own), the status pill's Korean source text and its ink. A
// change still on its way or waiting for the user's approval shows the position it is heading to
// in the caution ink.
struct SettingsLaunchAtLoginRow {
    bool switchOn = false;
    std::string statusKorean;
    SettingsInk ink = SettingsInk::muted;
    bool operator==(const SettingsLaunchAtLoginRow&) const = default;

    static SettingsLaunchAtLoginRow make(const LaunchAtLoginStatus& status);
};

} // namespace ulvo
