/*
 * Runs the launch-at-login controller over the simulated autostart service and checks what a user
 * would see after asking for a change. Each case starts the service in one record state, reads the
 * status, calls setEnabled once, and then compares the returned status, its message and a second
 * reading. A separate test covers failed statuses and their messages without a controller.
 */
#include "Services/LaunchAtLogin/AutostartLaunchAtLoginController.h"

#include <memory>

#include <gtest/gtest.h>

#include "Platform/Simulated/SimulatedAutostartService.h"
#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {
namespace {

using LaunchStatusKind = LaunchAtLoginStatus::Case;
using SimulatedRecord = platform::AutostartRecordStatus;

// Launch at login over the simulated world's login item, which lives in the process.
TEST(SimulatedLaunchAtLoginController, ChangesAnswerWithTheResultingStatusAndItsMessage) {
    // The record is what the service starts with, and initial is how the controller must report it
    // before any request. Asking to enable does not grant a waiting approval, nor does it make an
    // item appear that cannot be found.
    const struct {
        const char* name;
        SimulatedRecord record;
        LaunchStatusKind initial;
        bool request;
        LaunchStatusKind result;
        const char* message;
    } cases[] = {
        {"EnableWhileOff", SimulatedRecord::notRegistered, LaunchStatusKind::disabled, true, LaunchStatusKind::enabled,
         "로그인 시 자동 실행을 켰습니다. 다음 로그인 때 Ulvo가 트레이에서 열립니다."},
        {"DisableWhileOn", SimulatedRecord::enabled, LaunchStatusKind::enabled, false, LaunchStatusKind::disabled,
         "로그인 시 자동 실행을 껐습니다."},
        {"EnableWhileWaitingForApprovalKeepsWaiting", SimulatedRecord::requiresApproval,
         LaunchStatusKind::requiresApproval, true, LaunchStatusKind::requiresApproval,
         "데스크톱의 시작 프로그램(자동 시작) 설정에서 Ulvo를 켜야 자동 실행됩니다."},
        {"DisableWhileWaitingForApproval", SimulatedRecord::requiresApproval, LaunchStatusKind::requiresApproval, false,
         LaunchStatusKind::disabled, "로그인 시 자동 실행을 껐습니다."},
        {"AnItemTheSystemCannotFindStaysUnavailable", SimulatedRecord::notFound, LaunchStatusKind::unavailable, true,
         LaunchStatusKind::unavailable,
         "자동 시작 항목 ~/.config/autostart/ulvo.desktop을 읽을 수 없습니다. 그 자리에 있는 폴더나 읽을 수 없는 "
         "파일을 다른 곳으로 옮기거나 읽을 수 있게 고친 뒤 다시 시도하세요."},
    };
    for (const auto& c : cases) {
        // Each case gets its own service, because the login item's state lives inside it and would
        // carry over.
        AutostartLaunchAtLoginController controller(
            std::make_shared<platform::sim::SimulatedAutostartService>(c.record));
        EXPECT_EQ(controller.currentStatus(), LaunchAtLoginStatus::of(c.initial)) << c.name;
        const auto result = controller.setEnabled(c.request);
        EXPECT_EQ(result.status, LaunchAtLoginStatus::of(c.result)) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        // The answer to a change must match what a later reading gives, not only what was asked
        // for.
        EXPECT_EQ(controller.currentStatus(), result.status) << c.name;
    }
}

// The first flag is the requested direction and the second whether the item is still on. Both take
// part in equality, while the two messages here differ by the first flag.
TEST(LaunchAtLoginStatusMessage, FailuresCompareTheirFieldsAndNameTheRequestedDirection) {
    EXPECT_EQ(LaunchAtLoginStatus::failed(true, false), LaunchAtLoginStatus::failed(true, false));
    EXPECT_NE(LaunchAtLoginStatus::failed(true, false), LaunchAtLoginStatus::failed(true, true));
    EXPECT_EQ(launchAtLoginStatusMessage(LaunchAtLoginStatus::failed(true, true)),
              "자동 실행을 켜지 못했습니다. 데스크톱 시작 프로그램(자동 시작)을 확인하세요.");
    EXPECT_EQ(launchAtLoginStatusMessage(LaunchAtLoginStatus::failed(false, true)),
              "자동 실행을 끄지 못했습니다. 데스크톱 시작 프로그램(자동 시작)에는 아직 켜져 있을 수 있습니다.");
}

} // namespace
} // namespace ulvo
