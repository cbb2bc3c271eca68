#include "Models/Settings/SettingsShortcutTexts.h"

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
    const bool brightness = kind == MediaKeySettingsKind::brightness;
    const auto text = [english](const char* korean, const char* inEnglish) {
        return std::string(english ? inEnglish : korean);
    };
    if (!isEnabled) {
        return {brightness ? text("Ulvo 제어가 꺼져 있어 데스크톱이 밝기 키를 처리합니다.",
                                  "Ulvo is off. The desktop handles brightness keys.")
                           : text("Ulvo 제어가 꺼져 있어 데스크톱이 볼륨 키를 처리합니다.",
                                  "Ulvo is off. The desktop handles volume keys."),
                MediaKeySettingsTone::neutral};
    }
    switch (interceptionStatus) {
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
    case MediaKeyInterceptionStatus::accessibilityPermissionRequired:
        return {text("다른 프로그램이 키를 사용 중", "Another program holds the keys"),
                MediaKeySettingsTone::attention};
    case MediaKeyInterceptionStatus::keptByDesktop:
        return {text("데스크톱이 키를 내주지 않음", "The desktop kept the keys"), MediaKeySettingsTone::attention};
    case MediaKeyInterceptionStatus::unavailable:
        return {text("미디어 키를 사용할 수 없음", "Media keys unavailable"), MediaKeySettingsTone::attention};
    }
    return {text("미디어 키를 사용할 수 없음", "Media keys unavailable"), MediaKeySettingsTone::attention};
}

RunningDesktop runningDesktopOfSession(std::string_view currentDesktop, bool swaySocket) {
    RunningDesktop found = swaySocket ? RunningDesktop::sway : RunningDesktop::unknown;
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        std::string name(currentDesktop.substr(0, colon));
        for (auto& character : name)
            if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
        if (name == "gnome") return RunningDesktop::gnome;
        if (name == "kde") return RunningDesktop::kde;
        if (name == "xfce") return RunningDesktop::xfce;
        if (name == "sway") found = RunningDesktop::sway;
        currentDesktop = colon == std::string_view::npos ? std::string_view() : currentDesktop.substr(colon + 1);
    }
    return found;
}

namespace SettingsHotKeyTexts {

namespace {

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
    if (!summary.isEnabled) return english ? "Off" : "꺼짐";
    const auto label = combination.displayLabel();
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
    if (!summary.failures.empty()) return hotKeyCountText(summary, language);
    return hotKeyCountText(summary, language) + " · " + scopeLabel(scope, language);
}

SettingsInk registrationInk(const GlobalHotKeyRegistrationSummary& summary, bool switchedOn) {
    if (!summary.failures.empty()) return SettingsInk::caution;
    return settingsEnabledInk(switchedOn);
}

SettingsInk cardInk(const GlobalHotKeyRegistrationSummary& emergency, const GlobalHotKeyRegistrationSummary& scenes,
                    const GlobalHotKeyRegistrationSummary& brightness) {
    const bool anyFailure = !emergency.failures.empty() || !scenes.failures.empty() || !brightness.failures.empty();
    return anyFailure ? SettingsInk::caution : SettingsInk::accent;
}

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

std::string withheldByDesktop(GlobalKeysHolder holder, Language language) {
    const bool english = language == Language::english;
    if (holder == GlobalKeysHolder::gnomeShell) return english ? "Not available on GNOME" : "GNOME에서는 쓸 수 없음";
    return english ? "Not available on this desktop (Wayland)" : "이 데스크톱(Wayland)에서는 쓸 수 없음";
}

std::string gnomeCustomShortcutsGuide(Language language) {
    if (language == Language::english) {
        return "GNOME lets no program take keys for the whole desktop, so the global shortcuts and media keys "
               "below do not work. Instead, add a shortcut in GNOME's Settings → Keyboard → Custom Shortcuts "
               "and enter the command below as its command. Work modes and presets change software colour, "
               "which GNOME gives no program, so they have no command here; emergency recovery and the "
               "brightness shortcuts have none either: use GNOME's own brightness keys and Night Light.";
    }
    return "GNOME에서는 어떤 프로그램도 데스크톱 전체의 키를 가져갈 수 없어 아래의 전역 단축키와 미디어 키가 "
           "작동하지 않습니다. 대신 GNOME의 설정 → 키보드 → 사용자 지정 단축키에서 단축키를 추가하고 아래 "
           "명령을 명령으로 입력하세요. 작업 모드와 프리셋은 화면 색감을 바꾸는데 GNOME은 어떤 프로그램에도 "
           "색상 표를 주지 않으므로 여기에는 명령이 없습니다. 비상 복구와 밝기 단축키에도 명령이 없으니 GNOME의 "
           "밝기 키와 야간 조명을 사용하세요.";
}

std::string openWindowCommand() {
    return "ulvo 'ulvo://open'";
}

namespace {

// Where the running desktop's user changes a key: KDE's own settings, or, where the desktop
// cannot be told, its shortcut settings without a name.
struct ShortcutSettingsPlace {
    std::string english;
    std::string korean;
};

ShortcutSettingsPlace shortcutSettingsPlace(RunningDesktop desktop) {
    if (desktop == RunningDesktop::kde)
        return {"KDE's settings → Shortcuts (the systemsettings program)", "KDE 설정 → 단축키(systemsettings 프로그램)"};
    return {"the desktop's own shortcut settings", "데스크톱의 단축키 설정"};
}

constexpr std::string_view nightPresetCommand = "ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'";

} // namespace

std::string desktopPortalGuide(DesktopPortalKeys keys, RunningDesktop desktop, Language language) {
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
        return english ? "This desktop binds Ulvo's global keys through its shortcut portal and chose the keys below. "
                         "To change a key, open " +
                             place.english +
                             " and find Ulvo there; Ulvo's own combination is only the key it suggests."
                       : "이 데스크톱은 단축키 포털을 통해 Ulvo의 전역 키를 연결하며, 아래 키는 데스크톱이 정한 "
                         "것입니다. 키를 바꾸려면 " +
                             place.korean +
                             "에서 Ulvo를 찾으세요. Ulvo에 정해진 조합은 데스크톱에 제안하는 키일 뿐입니다.";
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

std::string waylandKeysGuide(RunningDesktop desktop, Language language) {
    const bool english = language == Language::english;
    const std::string command(nightPresetCommand);
    if (desktop == RunningDesktop::sway) {
        return english ? "This desktop (Wayland) lets no program take keys for the whole desktop, so the global "
                         "shortcuts and media keys below do not work here. Bind keys to commands in sway's "
                         "configuration instead: a line such as bindsym $mod+Shift+n exec " +
                             command +
                             " in its configuration file does it; a key can also call the D-Bus method "
                             "org.ulvo.Ulvo.SafeAutomation.ApplySafePreset. These commands run only while Shortcuts "
                             "and URL automation is on."
                       : "이 데스크톱(Wayland)에서는 어떤 프로그램도 데스크톱 전체의 키를 가져갈 수 없어 아래의 전역 "
                         "단축키와 미디어 키가 작동하지 않습니다. 대신 sway 설정에서 키에 명령을 연결하세요. 설정 "
                         "파일에 bindsym $mod+Shift+n exec " +
                             command +
                             " 같은 줄을 넣으면 됩니다. D-Bus 메서드 org.ulvo.Ulvo.SafeAutomation.ApplySafePreset를 "
                             "호출해도 됩니다. 이 명령들은 D-Bus·URL 자동화가 켜져 있을 때만 실행됩니다.";
    }
    if (desktop == RunningDesktop::kde) {
        return english ? "On KDE Plasma a program gets global keys through the desktop's shortcut portal "
                         "(xdg-desktop-portal with its KDE backend, xdg-desktop-portal-kde). Until that portal offers "
                         "them, the global shortcuts and media keys below do not work: install or start "
                         "xdg-desktop-portal-kde, then switch a shortcut off and on again; or add a command shortcut "
                         "in KDE's settings → Shortcuts (the systemsettings program) that runs a command such as " +
                             command + ". Such commands run only while D-Bus and URL automation is on."
                       : "KDE Plasma에서는 프로그램이 데스크톱의 단축키 포털(xdg-desktop-portal과 그 KDE 백엔드인 "
                         "xdg-desktop-portal-kde)을 통해 전역 키를 받습니다. 그 포털이 키를 제공하기 전에는 아래의 "
                         "전역 단축키와 미디어 키가 작동하지 않습니다. xdg-desktop-portal-kde를 설치하거나 실행한 뒤 "
                         "단축키를 껐다 다시 켜거나, KDE 설정 → 단축키(systemsettings 프로그램)에서 " +
                             command +
                             " 같은 명령을 실행하는 명령 단축키를 추가하세요. 이 명령들은 D-Bus·URL 자동화가 켜져 "
                             "있을 때만 실행됩니다.";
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

std::string mediaKeysHeldGuide(MediaKeyInterceptionStatus status, RunningDesktop desktop, Language language) {
    const bool english = language == Language::english;
    if (status == MediaKeyInterceptionStatus::keptByDesktop) {
        const auto place = shortcutSettingsPlace(desktop);
        if (desktop == RunningDesktop::kde) {
            return english ? "KDE's shortcut portal answered without binding the brightness and volume keys for Ulvo "
                             "(KDE's own Power Management and Audio Volume shortcuts may use them). Find Ulvo in " +
                                 place.english + " and give it those keys, then switch this off and on again."
                           : "KDE의 단축키 포털이 Ulvo에 밝기·볼륨 키를 연결하지 않고 응답했습니다(KDE의 전원 관리·오디오 "
                             "볼륨 단축키가 그 키를 쓰고 있을 수 있습니다). " +
                                 place.korean + "에서 Ulvo를 찾아 그 키를 정한 뒤 이 스위치를 껐다 다시 켜세요.";
        }
        return english ? "The desktop's shortcut portal answered without binding the brightness and volume keys for "
                         "Ulvo. Give Ulvo those keys in " +
                             place.english + ", then switch this off and on again."
                       : "데스크톱의 단축키 포털이 Ulvo에 밝기·볼륨 키를 연결하지 않고 응답했습니다. " + place.korean +
                             "에서 Ulvo에 그 키를 정한 뒤 이 스위치를 껐다 다시 켜세요.";
    }
    if (status != MediaKeyInterceptionStatus::accessibilityPermissionRequired) return {};
    // The X server refused the keys because another client holds them; it does not say which.
    switch (desktop) {
    case RunningDesktop::gnome:
        return english ? "On GNOME, GNOME's own media keys (gnome-settings-daemon) hold the brightness and volume keys. "
                         "Turn a key off in GNOME's Settings → Keyboard → Keyboard Shortcuts where it is listed, then "
                         "switch this off and on again."
                       : "GNOME에서는 GNOME의 미디어 키 처리(gnome-settings-daemon)가 밝기·볼륨 키를 잡고 있습니다. "
                         "GNOME 설정 → 키보드 → 키보드 단축키에 있는 키는 거기서 끈 뒤 이 스위치를 껐다 다시 켜세요.";
    case RunningDesktop::kde:
        return english ? "On KDE Plasma, KDE's global shortcuts (kglobalaccel) hold the brightness and volume keys for "
                         "its Power Management and Audio Volume shortcuts. Remove those keys in KDE's settings → "
                         "Shortcuts (the systemsettings program), then switch this off and on again."
                       : "KDE Plasma에서는 KDE의 전역 단축키(kglobalaccel)가 전원 관리·오디오 볼륨 단축키로 밝기·볼륨 "
                         "키를 잡고 있습니다. KDE 설정 → 단축키(systemsettings 프로그램)에서 그 키를 지운 뒤 이 "
                         "스위치를 껐다 다시 켜세요.";
    case RunningDesktop::xfce:
        return english ? "On Xfce, its power manager (xfce4-power-manager, with its setting to handle the display "
                         "brightness keys) or its volume plugin holds these keys. Turn their key handling off, then "
                         "switch this off and on again."
                       : "Xfce에서는 전원 관리자(xfce4-power-manager의 디스플레이 밝기 키 처리 설정)나 볼륨 플러그인이 "
                         "이 키를 잡고 있습니다. 그 키 처리를 끈 뒤 이 스위치를 껐다 다시 켜세요.";
    case RunningDesktop::sway:
    case RunningDesktop::unknown: break;
    }
    return english ? "Another program on this X display holds the brightness and volume keys (the desktop's own key "
                     "handling or a shortcut tool). Turn off its handling of these keys, then switch this off and on "
                     "again."
                   : "이 X 화면의 다른 프로그램(데스크톱 자체의 키 처리나 단축키 도구)이 밝기·볼륨 키를 잡고 있습니다. "
                     "그 프로그램의 키 처리를 끈 뒤 이 스위치를 껐다 다시 켜세요.";
}

std::string desktopGrantedKeyLines(const std::vector<DesktopGrantedKey>& keys, Language language) {
    const bool english = language == Language::english;
    std::string lines;
    for (const auto& key : keys) {
        if (!lines.empty()) lines += '\n';
        lines += key.title + ": ";
        if (!key.triggerDescription.empty())
            lines += key.triggerDescription;
        else
            lines += english ? "no key set in the desktop's settings" : "데스크톱 설정에서 정한 키 없음";
    }
    return lines;
}

} // namespace SettingsHotKeyTexts

} // namespace ulvo
