#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/GlobalHotKeyRegistrationSummary.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"
#include "Models/Language.h"
#include "Models/Settings/GlobalKeysHolder.h"
#include "Models/Settings/SettingsInk.h"
#include "Platform/DesktopWords.h"

namespace ulvo {

// Which media-key row is meant.
enum class MediaKeySettingsKind { brightness, volume };

// How a media-key status reads: `neutral` (muted), `ready` (accent) or `attention` (caution).
enum class MediaKeySettingsTone { neutral, ready, attention };

SettingsInk mediaKeySettingsToneInk(MediaKeySettingsTone tone);

// The status of a media-key row, already in the language shown. One key interception serves both
// kinds of key, so a row that is switched off says that the system handles its keys whatever the
// interception does.
struct MediaKeySettingsPresentation {
    std::string status;
    MediaKeySettingsTone tone = MediaKeySettingsTone::neutral;
    bool operator==(const MediaKeySettingsPresentation&) const = default;

    static MediaKeySettingsPresentation make(MediaKeySettingsKind kind, bool isEnabled,
                                             MediaKeyInterceptionStatus interceptionStatus, Language language);
};

// One key the desktop bound through its shortcut portal: what it does in Ulvo, and the key the
// desktop says runs it (empty when the user left it without one in the desktop's settings).
struct DesktopGrantedKey {
    std::string title;
    std::string triggerDescription;
    bool operator==(const DesktopGrantedKey&) const = default;
};

// The registration texts of the three hot-key rows, built in the language shown (English for
// english, Korean otherwise): off, how many registered and failed, or the emergency key's
// combination with its outcome.
namespace SettingsHotKeyTexts {

std::string emergencyRegistration(const GlobalHotKeyRegistrationSummary& summary, const HotKeyCombination& combination,
                                  Language language);
std::string sceneRegistration(const GlobalHotKeyRegistrationSummary& summary, Language language);
std::string brightnessRegistration(const GlobalHotKeyRegistrationSummary& summary, BrightnessHotKeyScope scope,
                                   Language language);
// A failed registration shows in the caution ink; otherwise the row's own switch decides.
SettingsInk registrationInk(const GlobalHotKeyRegistrationSummary& summary, bool switchedOn);
// The card's icon turns to caution when any of the three has a failure.
SettingsInk cardInk(const GlobalHotKeyRegistrationSummary& emergency, const GlobalHotKeyRegistrationSummary& scenes,
                    const GlobalHotKeyRegistrationSummary& brightness);
std::string scopeLabel(BrightnessHotKeyScope scope, Language language);
std::string scopeDetail(BrightnessHotKeyScope scope, Language language);
// The status of a switched-on row of global shortcuts or media keys where the desktop lets no
// program take a key for the whole desktop, in the running desktop's words where it has its own,
// else naming Wayland.
std::string withheldByDesktop(const platform::DesktopWords& desktop, Language language);
// What to do instead where the desktop's shell binds a key to a command in its own settings: where
// to add one, and which of Ulvo's shortcuts have a command to bind; empty for a desktop that has
// no such guide.
std::string commandShortcutsGuide(const platform::DesktopWords& desktop, Language language);
// What to do instead on another Wayland desktop where no portal binds the keys, in the words of
// the desktop that runs (`desktop`), or, for a compositor that cannot be told, its own
// configuration without naming one.
std::string waylandKeysGuide(const platform::DesktopWords& desktop, Language language);
// Why the media keys are not Ulvo's where the window system refused them
// (`accessibilityPermissionRequired`: another X client holds them; `keptByDesktop`: the desktop's
// portal did not give them), naming only the running desktop's own programs and settings, and how
// to free them; empty for any other status.
std::string mediaKeysHeldGuide(MediaKeyInterceptionStatus status, const platform::DesktopWords& desktop,
                               Language language);
// The command that opens the main window, to bind to a key in the desktop's settings.
std::string openWindowCommand();

// Where the desktop binds Ulvo's keys through its shortcut portal (KDE), what it did with them.
enum class DesktopPortalKeys {
    // No key is switched on, so none was asked for.
    noneSwitchedOn,
    // The desktop bound keys (listed under the guide).
    granted,
    // Keys are switched on, but the desktop answered without binding any of them.
    noneGranted,
};
// The guide where the desktop binds the keys through its portal: that the desktop chose the keys
// listed and where the user changes them (in the running desktop's words where it names its
// shortcut settings, else the desktop's own shortcut settings); before any is asked for, that
// switching one on asks the desktop; when the desktop bound none, the command to bind in its own
// shortcut settings instead.
std::string desktopPortalGuide(DesktopPortalKeys keys, const platform::DesktopWords& desktop, Language language);
// One line per key, "<title>: <key>", in the order given.
std::string desktopGrantedKeyLines(const std::vector<DesktopGrantedKey>& keys, Language language);

} // namespace SettingsHotKeyTexts

} // namespace ulvo
