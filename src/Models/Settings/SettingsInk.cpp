/*
 * Turns an ink into its theme token and an on/off state into an ink. A value outside the
 * enumerators falls back to the muted token.
 */
#include "Models/Settings/SettingsInk.h"

namespace ulvo {

ThemeToken settingsInkToken(SettingsInk ink) {
    switch (ink) {
    case SettingsInk::accent: return ThemeToken::accentText;
    case SettingsInk::muted: return ThemeToken::textMuted;
    case SettingsInk::caution: return ThemeToken::warning;
    case SettingsInk::danger: return ThemeToken::destructive;
    }
    return ThemeToken::textMuted;
}

SettingsInk settingsEnabledInk(bool enabled) {
    return enabled ? SettingsInk::accent : SettingsInk::muted;
}

} // namespace ulvo
