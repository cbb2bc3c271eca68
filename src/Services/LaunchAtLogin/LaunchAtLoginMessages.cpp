#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {

std::string launchAtLoginStatusMessage(const LaunchAtLoginStatus& status) {
    using Case = LaunchAtLoginStatus::Case;
    switch (status.kind) {
    case Case::enabled: return "로그인 시 자동 실행을 켰습니다. 다음 로그인 때 Ulvo가 트레이에서 열립니다.";
    case Case::disabled: return "로그인 시 자동 실행을 껐습니다.";
    case Case::requiresApproval: return "데스크톱의 시작 프로그램(자동 시작) 설정에서 Ulvo를 켜야 자동 실행됩니다.";
    case Case::pendingEnabled: return "로그인 시 자동 실행을 켜는 중입니다. 잠시 후 상태를 다시 확인합니다.";
    case Case::pendingDisabled: return "로그인 시 자동 실행을 끄는 중입니다. 잠시 후 상태를 다시 확인합니다.";
    case Case::unavailable:
        // The session reads the user's entry from this file; a folder or an unreadable file in its
        // place is the usual cause.
        return "자동 시작 항목 ~/.config/autostart/ulvo.desktop을 읽을 수 없습니다. 그 자리에 있는 폴더나 읽을 수 "
               "없는 파일을 다른 곳으로 옮기거나 읽을 수 있게 고친 뒤 다시 시도하세요.";
    case Case::failed:
        return status.requestedEnabled
                   ? "자동 실행을 켜지 못했습니다. 데스크톱 시작 프로그램(자동 시작)을 확인하세요."
                   : "자동 실행을 끄지 못했습니다. 데스크톱 시작 프로그램(자동 시작)에는 아직 켜져 있을 수 있습니다.";
    }
    return {};
}

} // namespace ulvo
