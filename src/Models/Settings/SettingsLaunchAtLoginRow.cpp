/*
 * Maps the login item's status to a complete row in one switch over its kind. Only a failed change
 * reads a second field, `isStillEnabled`.
 */
#include "Models/Settings/SettingsLaunchAtLoginRow.h"

namespace ulvo {

SettingsLaunchAtLoginRow SettingsLaunchAtLoginRow::make(const LaunchAtLoginStatus& status) {
    using Case = LaunchAtLoginStatus::Case;
    switch (status.kind) {
    case Case::enabled: return {true, "켜짐 · 다음 로그인부터 자동으로 열림", SettingsInk::accent};
    case Case::disabled: return {false, "꺼짐 · 로그인해도 자동으로 열리지 않음", SettingsInk::muted};
    case Case::requiresApproval: return {true, "데스크톱 시작 프로그램 설정에서 허용 필요", SettingsInk::caution};
    case Case::pendingEnabled: return {true, "켜는 중 · 자동 시작 상태 확인 중", SettingsInk::caution};
    case Case::pendingDisabled: return {false, "끄는 중 · 자동 시작 상태 확인 중", SettingsInk::caution};
    case Case::unavailable: return {false, "자동 시작 항목을 찾지 못함", SettingsInk::muted};
    // The switch follows the reported state, not the change that was asked for: a failed
    // switch-off with `isStillEnabled` true shows the switch on.
    case Case::failed:
        return status.isStillEnabled
                   ? SettingsLaunchAtLoginRow{true, "변경 실패 · 자동 시작에는 아직 켜짐", SettingsInk::caution}
                   : SettingsLaunchAtLoginRow{false, "변경 실패 · 자동 시작에는 아직 꺼짐", SettingsInk::caution};
    }
    // Reached only by a kind outside the enumerators; it shows the same row as `disabled`.
    return {false, "꺼짐 · 로그인해도 자동으로 열리지 않음", SettingsInk::muted};
}

} // namespace ulvo
