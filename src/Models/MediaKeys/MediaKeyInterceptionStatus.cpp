#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"

namespace ulvo {

std::string_view mediaKeyInterceptionStatusDetail(MediaKeyInterceptionStatus status, Language language) {
    // Fixed pairs chosen by the language, not looked up: the settings window shows them beside the
    // switches and the store makes them its status line.
    switch (status) {
    case MediaKeyInterceptionStatus::disabled:
        return choosing(language, "디스플레이 미디어 키 제어가 꺼져 있습니다.", "Display media keys are off.");
    case MediaKeyInterceptionStatus::starting:
        return choosing(language, "디스플레이 미디어 키를 준비 중입니다…", "Preparing display media keys…");
    case MediaKeyInterceptionStatus::ready:
        return choosing(language,
                        "디스플레이 미디어 키가 준비됐습니다. 지원되는 밝기와 볼륨 제어는 커서 아래 디스플레이에 "
                        "적용됩니다.",
                        "Display media keys are ready. Supported brightness and volume controls follow the display "
                        "under the cursor.");
    case MediaKeyInterceptionStatus::accessibilityPermissionRequired:
        // On an X desktop the keys cannot be taken while another program (the desktop's own
        // brightness or volume daemon) grabs them; that is what stands in for a missing permission.
        return choosing(language,
                        "다른 프로그램이 밝기·볼륨 키를 쓰고 있어 디스플레이 미디어 키를 사용할 수 없습니다. 그 "
                        "프로그램의 키 설정을 끄면 사용할 수 있습니다.",
                        "Another program holds the brightness and volume keys, so display media keys cannot be "
                        "used. Turn off that program's key handling to use them.");
    case MediaKeyInterceptionStatus::keptByDesktop:
        return choosing(language,
                        "데스크톱이 단축키 포털로 밝기·볼륨 키를 내주지 않아 디스플레이 미디어 키를 사용할 수 "
                        "없습니다. 데스크톱의 단축키 설정에서 그 키를 풀면 사용할 수 있습니다.",
                        "The desktop did not give the brightness and volume keys through its shortcut portal, so "
                        "display media keys cannot be used. Free those keys in the desktop's shortcut settings to "
                        "use them.");
    case MediaKeyInterceptionStatus::unavailable:
        return choosing(language, "디스플레이 미디어 키를 현재 입력 환경에서 사용할 수 없습니다.",
                        "Display media keys are unavailable in the current input environment.");
    }
    return {};
}

} // namespace ulvo
