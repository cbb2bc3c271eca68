/*
 * Turns a three-way appearance setting into one of two schemes, returning `systemScheme` untouched
 * for system or a value outside the enumerators.
 */
#include "Models/Theme/QuillaneColorScheme.h"

namespace ulvo {

QuillaneColorScheme effectiveColorScheme(QuillaneAppearance appearance, QuillaneColorScheme systemScheme) {
    switch (appearance) {
    case QuillaneAppearance::light: return QuillaneColorScheme::light;
    case QuillaneAppearance::dark: return QuillaneColorScheme::dark;
    case QuillaneAppearance::system: break;
    }
    return systemScheme;
}

} // namespace ulvo
