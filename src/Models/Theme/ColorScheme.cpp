/*
 * Resolves an appearance setting to a drawable scheme: light and dark ignore the desktop, system
 * passes `systemScheme` through.
 */
#include "Models/Theme/ColorScheme.h"

namespace ulvo {

ColorScheme effectiveColorScheme(Appearance appearance, ColorScheme systemScheme) {
    switch (appearance) {
    case Appearance::light: return ColorScheme::light;
    case Appearance::dark: return ColorScheme::dark;
    case Appearance::system: break;
    }
    return systemScheme;
}

} // namespace ulvo
