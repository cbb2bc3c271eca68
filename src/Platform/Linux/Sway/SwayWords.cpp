/*
 * Builds sway's key advice in English and Korean around the caller's command, which lands in a
 * sample bindsym line; swayWords() hands out the guide function itself, not a finished text.
 */
#include "Platform/Linux/Sway/SwayWords.h"

namespace ulvo::platform {

namespace {

DesktopText swayWaylandKeysGuide(std::string_view commandText) {
    // Joining with + needs a std::string, not a view; both languages share this one copy.
    const std::string command(commandText);
    return {"This desktop (Wayland) lets no program take keys for the whole desktop, so the global "
            "shortcuts and media keys below do not work here. Bind keys to commands in sway's "
            "configuration instead: a line such as bindsym $mod+Shift+n exec " +
                command +
                " in its configuration file does it; a key can also call the D-Bus method "
                "org.ulvo.Ulvo.SafeAutomation.ApplySafePreset. These commands run only while Shortcuts "
                "and URL automation is on.",
            "이 데스크톱(Wayland)에서는 어떤 프로그램도 데스크톱 전체의 키를 가져갈 수 없어 아래의 전역 "
            "단축키와 미디어 키가 작동하지 않습니다. 대신 sway 설정에서 키에 명령을 연결하세요. 설정 "
            "파일에 bindsym $mod+Shift+n exec " +
                command +
                " 같은 줄을 넣으면 됩니다. D-Bus 메서드 org.ulvo.Ulvo.SafeAutomation.ApplySafePreset를 "
                "호출해도 됩니다. 이 명령들은 D-Bus·URL 자동화가 켜져 있을 때만 실행됩니다."};
}

} // namespace

DesktopWords swayWords() {
    // The guide is passed uncalled because the command it quotes is known only to whoever asks for
    // the text.
    return {"sway", nullptr, swayWaylandKeysGuide, nullptr, nullptr};
}

} // namespace ulvo::platform
