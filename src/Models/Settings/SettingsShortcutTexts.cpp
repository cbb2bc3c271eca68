/*
 * Turns the state of global shortcuts and media keys into the status texts, inks and guides of the
 * settings window. A registration summary passes through separate functions for its text and its
 * ink, which weigh its fields differently, so a change to one should be checked against the other.
 * Where a guide needs the running desktop's own words it calls a `DesktopWords` hook; an empty
 * hook leads to general wording or, for the command guide, to no text. Sentences come back already
 * in the requested language, and nothing is stored between calls.
 */
#include "Models/Settings/SettingsShortcutTexts.h"

#include <utility>

namespace ulvo {

SettingsInk mediaKeySettingsToneInk(MediaKeySettingsTone tone) {
    switch (tone) {
    case MediaKeySettingsTone::neutral: return SettingsInk::muted;
    case MediaKeySettingsTone::ready: return SettingsInk::accent;
    case MediaKeySettingsTone::attention: return SettingsInk::caution;
    }
    return SettingsInk::muted;
}

MediaKeySettingsPresentation MediaKeySettingsPresentation::make(MediaKeySettingsKind kind, bool isEnabled,
                                                                MediaKeyInterceptionStatus interceptionStatus,
                                                                Language language) {
    const bool english = language == Language::english;
    // Any kind other than brightness is worded as volume.
    const bool brightness = kind == MediaKeySettingsKind::brightness;
    // Takes the Korean text first and the English second, the reverse of the order in
    // `platform::DesktopText`.
    const auto text = [english](const char* korean, const char* inEnglish) {
        return std::string(english ? inEnglish : korean);
    };
    // The user's switch is tested before the reported status, so a status that still says ready or
    // unavailable cannot show through while the control is off.
    if (!isEnabled) {
        return {brightness ? text("Ulvo 제어가 꺼져 있어 데스크톱이 밝기 키를 처리합니다.",
                                  "Ulvo is off. The desktop handles brightness keys.")
                           : text("Ulvo 제어가 꺼져 있어 데스크톱이 볼륨 키를 처리합니다.",
                                  "Ulvo is off. The desktop handles volume keys."),
                MediaKeySettingsTone::neutral};
    }
    switch (interceptionStatus) {
    // The switch is on here, so keys that are not being taken call for attention, whereas the same
    // situation with the switch off is neutral.
    case MediaKeyInterceptionStatus::disabled:
        return {brightness ? text("현재 작동하지 않아 데스크톱이 밝기 키를 처리합니다.",
                                  "Not active. The desktop is handling brightness keys.")
                           : text("현재 작동하지 않아 데스크톱이 볼륨 키를 처리합니다.",
                                  "Not active. The desktop is handling volume keys."),
                MediaKeySettingsTone::attention};
    case MediaKeyInterceptionStatus::starting:
        return {text("미디어 키 준비 중…", "Preparing media keys…"), MediaKeySettingsTone::neutral};
    case MediaKeyInterceptionStatus::ready:
        return {brightness ? text("준비됨. 밝기 키는 커서 아래 화면을 조절합니다.",
                                  "Ready. Brightness keys control the display under the cursor.")
                           : text("준비됨. 볼륨 키는 지원되는 모니터를 조절합니다.",
                                  "Ready. Volume keys control supported monitors."),
                MediaKeySettingsTone::ready};
    // The wording follows how this status is used here: another program has the keys.
    // `mediaKeysHeldGuide` gives the longer advice for the same status.
    case MediaKeyInterceptionStatus::accessibilityPermissionRequired:
        return {text("다른 프로그램이 키를 사용 중", "Another program holds the keys"),
                MediaKeySettingsTone::attention};
    case MediaKeyInterceptionStatus::keptByDesktop:
        return {text("데스크톱이 키를 내주지 않음", "The desktop kept the keys"), MediaKeySettingsTone::attention};
    case MediaKeyInterceptionStatus::unavailable:
        return {text("미디어 키를 사용할 수 없음", "Media keys unavailable"), MediaKeySettingsTone::attention};
    }
    // Reached only by a status outside the enumerators, which reads as unavailable.
    return {text("미디어 키를 사용할 수 없음", "Media keys unavailable"), MediaKeySettingsTone::attention};
}

namespace SettingsHotKeyTexts {

namespace {

// Three registered keys and two failures give "3 registered · 2 failed"; without failures the
// second part is left out. `registeredCount` is shown as given, not worked out from the failures.
std::string hotKeyCountText(const GlobalHotKeyRegistrationSummary& summary, Language language) {
    const auto registered = std::to_string(summary.registeredCount);
    const auto failed = std::to_string(summary.failures.size());
    if (language == Language::english) {
        return summary.failures.empty() ? registered + " registered"
                                        : registered + " registered · " + failed + " failed";
    }
    return summary.failures.empty() ? registered + "개 등록됨" : registered + "개 등록됨 · " + failed + "개 실패";
}

} // namespace

std::string emergencyRegistration(const GlobalHotKeyRegistrationSummary& summary, const HotKeyCombination& combination,
                                  Language language) {
    const bool english = language == Language::english;
    // Off is answered first, so failures left in a disabled summary are not mentioned.
    if (!summary.isEnabled) return english ? "Off" : "꺼짐";
    const auto label = combination.displayLabel();
    // The parentheses matter: `+` binds tighter than `?:`, so without them the label would be
    // added to the Korean text alone.
    if (!summary.failures.empty()) return (english ? "Registration failed · " : "등록 실패 · ") + label;
    return label + (english ? " · registered" : " · 등록됨");
}

std::string sceneRegistration(const GlobalHotKeyRegistrationSummary& summary, Language language) {
    if (!summary.isEnabled) return language == Language::english ? "Off" : "꺼짐";
    return hotKeyCountText(summary, language);
}

std::string brightnessRegistration(const GlobalHotKeyRegistrationSummary& summary, BrightnessHotKeyScope scope,
                                   Language language) {
    const bool english = language == Language::english;
    if (!summary.isEnabled)
        return english ? "Off · Ulvo brightness shortcuts inactive" : "꺼짐 · Ulvo 밝기 단축키 비활성";
    // The scope is named only when nothing failed, as in "2 registered · All displays"; with
    // failures the text ends at the failed count.
    if (!summary.failures.empty()) return hotKeyCountText(summary, language);
    return hotKeyCountText(summary, language) + " · " + scopeLabel(scope, language);
}

// Failures outrank the switch, and the summary's own `isEnabled` is not read. The caller passes
// the switch position separately, so a summary with failures gets the caution ink even when the
// switch is off.
SettingsInk registrationInk(const GlobalHotKeyRegistrationSummary& summary, bool switchedOn) {
    if (!summary.failures.empty()) return SettingsInk::caution;
    return settingsEnabledInk(switchedOn);
}

// The card has no muted state: with all three groups off and no failures it still gets the accent
// ink.
SettingsInk cardInk(const GlobalHotKeyRegistrationSummary& emergency, const GlobalHotKeyRegistrationSummary& scenes,
                    const GlobalHotKeyRegistrationSummary& brightness) {
    const bool anyFailure = !emergency.failures.empty() || !scenes.failures.empty() || !brightness.failures.empty();
    return anyFailure ? SettingsInk::caution : SettingsInk::accent;
}

// Any scope other than `allVisibleDisplays` reads as the display with the cursor. `scopeDetail`
// makes the same test, and the two must stay in step or the label and its explanation would
// describe different scopes.
std::string scopeLabel(BrightnessHotKeyScope scope, Language language) {
    const bool english = language == Language::english;
    if (scope == BrightnessHotKeyScope::allVisibleDisplays) return english ? "All displays" : "모든 디스플레이";
    return english ? "Display with cursor" : "마우스가 있는 디스플레이";
}

std::string scopeDetail(BrightnessHotKeyScope scope, Language language) {
    const bool english = language == Language::english;
    if (scope == BrightnessHotKeyScope::allVisibleDisplays) {
        return english ? "Apply the same brightness change once to every connected display."
                       : "연결된 모든 화면에 같은 밝기 변화량을 한 번씩 적용합니다.";
    }
    return english ? "Adjust only the display under the cursor when you press the shortcut."
                   : "단축키를 누를 때 커서가 올라가 있는 화면만 조절합니다.";
}

std::string withheldByDesktop(const platform::DesktopWords& desktop, Language language) {
    const bool english = language == Language::english;
    if (desktop.keysWithheldStatus) {
        // The hook's answer is held in a local value, so the wanted language can be moved out of
        // it without touching the desktop's words.
        auto status = desktop.keysWithheldStatus();
        return english ? std::move(status.english) : std::move(status.korean);
    }
    return english ? "Not available on this desktop (Wayland)" : "이 데스크톱(Wayland)에서는 쓸 수 없음";
}

std::string commandShortcutsGuide(const platform::DesktopWords& desktop, Language language) {
    // An empty result means this desktop has no guide to give; there is no general wording to fall
    // back on.
    if (!desktop.commandShortcutsGuide) return {};
    auto guide = desktop.commandShortcutsGuide();
    return language == Language::english ? std::move(guide.english) : std::move(guide.korean);
}

std::string openWindowCommand() {
    return "ulvo 'ulvo://open'";
}

namespace {

// Where the running desktop's user changes a key: its own settings where it names them, else its
// shortcut settings without a name.
platform::DesktopText shortcutSettingsPlace(const platform::DesktopWords& desktop) {
    if (desktop.shortcutSettingsPlace) return desktop.shortcutSettingsPlace();
    // English comes first in this pair; swapping the two would still compile and would put the
    // wrong language in the guides.
    return {"the desktop's own shortcut settings", "데스크톱의 단축키 설정"};
}

// The single quotes are part of the command. In a shell, an unquoted `&` would end the command
// there and run it in the background, losing the scope, and `?` could be taken as a file pattern.
// The portal guide and the Wayland guide both show this text, so they cannot drift apart.
constexpr std::string_view nightPresetCommand = "ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'";

} // namespace

// Words the portal's answer as advice: switch a shortcut on, change a key in the desktop's
// settings, or go round the portal with a command shortcut. Only the last two name the settings
// place, and only the last shows the command.
std::string desktopPortalGuide(DesktopPortalKeys keys, const platform::DesktopWords& desktop, Language language) {
    const bool english = language == Language::english;
    const auto place = shortcutSettingsPlace(desktop);
    const std::string command(nightPresetCommand);
    switch (keys) {
    case DesktopPortalKeys::noneSwitchedOn:
        return english ? "This desktop binds global keys for programs through its shortcut portal. Switch a shortcut "
                         "on below and Ulvo asks the desktop for its key."
                       : "이 데스크톱은 단축키 포털을 통해 프로그램의 전역 키를 연결합니다. 아래에서 단축키를 켜면 "
                         "Ulvo가 데스크톱에 키를 요청합니다.";
    case DesktopPortalKeys::granted:
        // Each branch of the `?:` is a whole concatenation, because `+` binds tighter. A piece
        // added after the Korean text therefore does not reach the English one.
        return english
                   ? "This desktop binds Ulvo's global keys through its shortcut portal and chose the keys below. "
                     "To change a key, open " +
                         place.english + " and find Ulvo there; Ulvo's own combination is only the key it suggests."
                   : "이 데스크톱은 단축키 포털을 통해 Ulvo의 전역 키를 연결하며, 아래 키는 데스크톱이 정한 "
                     "것입니다. 키를 바꾸려면 " +
                         place.korean + "에서 Ulvo를 찾으세요. Ulvo에 정해진 조합은 데스크톱에 제안하는 키일 뿐입니다.";
    // Leaves the switch for the return below, which also serves a value outside the enumerators.
    case DesktopPortalKeys::noneGranted: break;
    }
    return english ? "This desktop's shortcut portal answered but bound none of the keys switched on below (a "
                     "desktop may bind keys only for programs it knows by an application id). Instead, add a "
                     "command shortcut in " +
                         place.english + " that runs a command such as " + command +
                         ". Such commands run only while URL automation is on."
                   : "이 데스크톱의 단축키 포털이 응답했지만 아래에서 켠 키를 하나도 연결하지 않았습니다(데스크톱은 "
                     "애플리케이션 ID로 아는 프로그램의 키만 연결할 수 있습니다). 대신 " +
                         place.korean + "에서 " + command +
                         " 같은 명령을 실행하는 명령 단축키를 추가하세요. 이 명령들은 D-Bus·URL 자동화가 켜져 있을 "
                         "때만 실행됩니다.";
}

std::string waylandKeysGuide(const platform::DesktopWords& desktop, Language language) {
    const bool english = language == Language::english;
    const std::string command(nightPresetCommand);
    // The hook is handed the command, so a desktop's own guide can show the same one as the
    // general text below.
    if (desktop.waylandKeysGuide) {
        auto guide = desktop.waylandKeysGuide(command);
        return english ? std::move(guide.english) : std::move(guide.korean);
    }
    return english ? "This desktop (Wayland) lets no program take keys for the whole desktop, so the global shortcuts "
                     "and media keys below do not work here. Bind keys to commands in the compositor's own "
                     "configuration instead, for example to " +
                         command +
                         "; a key can also call the D-Bus method org.ulvo.Ulvo.SafeAutomation.ApplySafePreset. These "
                         "commands run only while D-Bus and URL automation is on."
                   : "이 데스크톱(Wayland)에서는 어떤 프로그램도 데스크톱 전체의 키를 가져갈 수 없어 아래의 전역 "
                     "단축키와 미디어 키가 작동하지 않습니다. 대신 컴포지터의 설정에서 키에 " +
                         command +
                         " 같은 명령을 연결하세요. D-Bus 메서드 org.ulvo.Ulvo.SafeAutomation.ApplySafePreset를 "
                         "호출해도 됩니다. 이 명령들은 D-Bus·URL 자동화가 켜져 있을 때만 실행됩니다.";
}

// Gives advice for just two statuses: keys the desktop's portal did not bind, and keys another X
// client holds. In both, the desktop's own words come before the general ones.
std::string mediaKeysHeldGuide(MediaKeyInterceptionStatus status, const platform::DesktopWords& desktop,
                               Language language) {
    const bool english = language == Language::english;
    // Takes the text by value, so moving one language out of it affects only this copy.
    const auto inLanguage = [english](platform::DesktopText text) {
        return english ? std::move(text.english) : std::move(text.korean);
    };
    if (status == MediaKeyInterceptionStatus::keptByDesktop) {
        if (desktop.mediaKeysKeptByPortal) return inLanguage(desktop.mediaKeysKeptByPortal());
        // The settings place is looked up only after the portal hook proved empty, since only the
        // general wording names it.
        const auto place = shortcutSettingsPlace(desktop);
        return english ? "The desktop's shortcut portal answered without binding the brightness and volume keys for "
                         "Ulvo. Give Ulvo those keys in " +
                             place.english + ", then switch this off and on again."
                       : "데스크톱의 단축키 포털이 Ulvo에 밝기·볼륨 키를 연결하지 않고 응답했습니다. " + place.korean +
                             "에서 Ulvo에 그 키를 정한 뒤 이 스위치를 껐다 다시 켜세요.";
    }
    // Ready, starting, disabled and unavailable end here with an empty string, meaning there is no
    // guide to show.
    if (status != MediaKeyInterceptionStatus::accessibilityPermissionRequired) return {};
    // The X server refused the keys because another client holds them; it does not say which.
    if (desktop.mediaKeysHeldOnX11) return inLanguage(desktop.mediaKeysHeldOnX11());
    return english ? "Another program on this X display holds the brightness and volume keys (the desktop's own key "
                     "handling or a shortcut tool). Turn off its handling of these keys, then switch this off and on "
                     "again."
                   : "이 X 화면의 다른 프로그램(데스크톱 자체의 키 처리나 단축키 도구)이 밝기·볼륨 키를 잡고 있습니다. "
                     "그 프로그램의 키 처리를 끈 뒤 이 스위치를 껐다 다시 켜세요.";
}

// Writes one line for each key in the order given, such as "Night: Ctrl+Alt+N" for a title and its
// trigger; an empty list gives an empty string.
std::string desktopGrantedKeyLines(const std::vector<DesktopGrantedKey>& keys, Language language) {
    const bool english = language == Language::english;
    std::string lines;
    for (const auto& key : keys) {
        // The break goes before every line but the first, so the text does not end in one. Testing
        // `lines` is enough, because an entry adds at least its colon even when its title is
        // empty.
        if (!lines.empty()) lines += '\n';
        lines += key.title + ": ";
        // A key can be listed without a trigger; saying so keeps the line from ending at the
        // colon.
        if (!key.triggerDescription.empty())
            lines += key.triggerDescription;
        else
            lines += english ? "no key set in the desktop's settings" : "데스크톱 설정에서 정한 키 없음";
    }
    return lines;
}

} // namespace SettingsHotKeyTexts

} // namespace ulvo
