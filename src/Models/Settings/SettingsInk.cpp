#include "Models/Settings/SettingsInk.h"

namespace ulvo {

QuillaneThemeToken settingsInkToken(SettingsInk ink) {
    switch (ink) {
    case SettingsInk::accent: return QuillaneThemeToken::accentText;
    case SettingsInk::muted: return QuillaneThemeToken::textMuted;
    case SettingsInk::caution: return QuillaneThemeToken::warning;
    case SettingsInk::danger: return QuillaneThemeToken::destructive;
    }
    return QuillaneThemeToken::textMuted;
}

SettingsInk settingsEnabledInk(bool enabled) {
    return enabled ? SettingsInk::accent : SettingsInk::muted;
}

} // namespace ulvo
