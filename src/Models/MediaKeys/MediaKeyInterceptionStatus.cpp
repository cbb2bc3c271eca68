#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"

namespace ulvo {

std::string_view mediaKeyInterceptionStatusDetail(MediaKeyInterceptionStatus status, QuillaneLanguage language) {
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
        return choosing(language, "디스플레이 미디어 키를 사용하려면 macOS 손쉬운 사용 권한을 허용하세요.",
                        "Allow Accessibility permission to use display media keys.");
    case MediaKeyInterceptionStatus::unavailable:
        return choosing(language, "디스플레이 미디어 키를 현재 macOS 입력 환경에서 사용할 수 없습니다.",
                        "Display media keys are unavailable in the current macOS input environment.");
    }
    return {};
}

} // namespace ulvo
