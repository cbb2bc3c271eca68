#pragma once

#include "Platform/Desktop.h"
#include "Platform/DesktopWords.h"
#include "Platform/PlatformServices.h"

// Which desktop runs, as far as its words go: the one place that tells.

namespace ulvo::platform {

// The words of the desktop that runs: the chosen row's own where its row is one desktop (GNOME,
// KDE), else those of the desktop the session names, or the words of none.
DesktopWords runningDesktopWords(const Desktop& chosen, const PlatformServices::EnvironmentLookup& environment);

// The words of the desktop the session names: XDG_CURRENT_DESKTOP (a colon-separated list such as
// "ubuntu:GNOME", compared without letter case), or SWAYSOCK for sway.
DesktopWords desktopWordsOfSession(const PlatformServices::EnvironmentLookup& environment);

} // namespace ulvo::platform
