#pragma once

#include "Platform/DesktopWords.h"

namespace ulvo::platform {

// sway's advice about keys: a bindsym line in its configuration. sway's displays are the wlroots
// compositor's (Linux/Wayland); only its words are its own.
DesktopWords swayWords();

} // namespace ulvo::platform
