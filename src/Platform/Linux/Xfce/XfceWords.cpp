/*
 * Gives Xfce its name and a single piece of advice, in English and Korean, for media keys that
 * Xfce's own programs already hold.
 */
#include "Platform/Linux/Xfce/XfceWords.h"

namespace ulvo::platform {

namespace {

DesktopText xfceMediaKeysHeldOnX11() {
    return {"On Xfce, its power manager (xfce4-power-manager, with its setting to handle the display "
            "brightness keys) or its volume plugin holds these keys. Turn their key handling off, then "
            "switch this off and on again.",
            "Xfce에서는 전원 관리자(xfce4-power-manager의 디스플레이 밝기 키 처리 설정)나 볼륨 플러그인이 "
            "이 키를 잡고 있습니다. 그 키 처리를 끈 뒤 이 스위치를 껐다 다시 켜세요."};
}

} // namespace

DesktopWords xfceWords() {
    // Values are matched by position, so the advice must stay fourth; it is handed over as a
    // function, not called here.
    return {"Xfce", nullptr, nullptr, xfceMediaKeysHeldOnX11, nullptr};
}

} // namespace ulvo::platform
