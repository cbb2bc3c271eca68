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
        return "자동 실행 등록을 찾지 못했습니다. Ulvo를 '응용 프로그램' 폴더에서 다시 열었는데도 계속되면 앱을 "
               "다시 설치하세요.";
    case Case::failed:
        return status.requestedEnabled
                   ? "자동 실행을 켜지 못했습니다. 데스크톱 시작 프로그램(자동 시작)을 확인하세요."
                   : "자동 실행을 끄지 못했습니다. 데스크톱 시작 프로그램(자동 시작)에는 아직 켜져 있을 수 있습니다.";
    }
    return {};
}

} // namespace ulvo
