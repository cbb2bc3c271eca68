#pragma once

#include "Models/Preferences/Appearance.h"

namespace ulvo {

// Whether a window is drawn light or dark. Anything that is not dark counts as light.
enum class ColorScheme {
    light,
    dark,
};

// The scheme a window uses for an appearance setting: light and dark force their scheme, system
// follows `systemScheme` (what the desktop uses now).
ColorScheme effectiveColorScheme(Appearance appearance, ColorScheme systemScheme);

} // namespace ulvo
