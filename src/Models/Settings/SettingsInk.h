#pragma once

#include "Models/Theme/ThemeTokens.h"

namespace ulvo {

// The four inks of the settings window's icons and status pills. Each is a token of the current
// theme, so the monochrome theme tells states apart by text where accent and caution share an ink.
enum class SettingsInk { accent, muted, caution, danger };

ThemeToken settingsInkToken(SettingsInk ink);

// `accent` for a setting that is on, `muted` for one that is off.
SettingsInk settingsEnabledInk(bool enabled);

} // namespace ulvo
