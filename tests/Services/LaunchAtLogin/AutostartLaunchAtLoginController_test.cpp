/*
 * Tests the decisions of the launch-at-login controller against a fake service whose record, error
 * and later record are set by hand. That reaches outcomes that are hard to cause with real files,
 * such as a change that does not show yet or one refused with a given code. Each change runs the
 * same path: read the record, call the service only if something has to change, then turn the
 * error and the new record into a status and a message. The fake's list of calls shows whether a
 * request was made at all.
 */
#include "Services/LaunchAtLogin/AutostartLaunchAtLoginController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Language.h"
#include "Support/Fakes/FakeAutostartService.h"

namespace ulvo {
namespace {

using LoginCase = LaunchAtLoginStatus::Case;
using Record = platform::AutostartRecordStatus;

// The texts are written out here rather than taken from the program, so that a changed wording
// fails the tests.
constexpr const char* loginEnabledMessage =
    "로그인 시 자동 실행을 켰습니다. 다음 로그인 때 Ulvo가 트레이에서 열립니다.";
constexpr const char* loginDisabledMessage = "로그인 시 자동 실행을 껐습니다.";
constexpr const char* loginApprovalMessage =
    "데스크톱의 시작 프로그램(자동 시작) 설정에서 Ulvo를 켜야 자동 실행됩니다.";
// Pending means the call was accepted, or the item was already registered, while the record does
// not yet show the requested state.
constexpr const char* loginPendingEnabledMessage =
    "로그인 시 자동 실행을 켜는 중입니다. 잠시 후 상태를 다시 확인합니다.";
constexpr const char* loginPendingDisabledMessage =
    "로그인 시 자동 실행을 끄는 중입니다. 잠시 후 상태를 다시 확인합니다.";
// Used both for the unavailable status and for a failed enable whose record is notFound.
constexpr const char* loginUnavailableMessage =
    "자동 시작 항목 ~/.config/autostart/ulvo.desktop을 읽을 수 없습니다. 그 자리에 있는 폴더나 읽을 수 없는 파일을 "
    "다른 곳으로 옮기거나 읽을 수 있게 고친 뒤 다시 시도하세요.";
constexpr const char* loginEnableFailedMessage =
    "자동 실행을 켜지 못했습니다. 데스크톱 시작 프로그램(자동 시작)을 확인하세요.";
constexpr const char* loginDisableFailedMessage =
    "자동 실행을 끄지 못했습니다. 데스크톱 시작 프로그램(자동 시작)에는 아직 켜져 있을 수 있습니다.";
// Replaces the general failure text when enabling is refused with code 3.
constexpr const char* loginSignatureMessage = "자동 실행을 켜지 못했습니다. 앱 서명 또는 설치 상태를 확인해야 합니다.";

// A message added above has to be added to this list as well, or its translation goes unchecked.
TEST(AutostartLaunchAtLoginController, EveryMessageHasAnEnglishTwin) {
    for (const char* message : {loginEnabledMessage, loginDisabledMessage, loginApprovalMessage,
                                loginPendingEnabledMessage, loginPendingDisabledMessage, loginUnavailableMessage,
                                loginEnableFailedMessage, loginDisableFailedMessage, loginSignatureMessage}) {
        // A text that comes back unchanged counts as untranslated.
        EXPECT_NE(localizedString(Language::english, message), message) << message;
    }
}

TEST(AutostartLaunchAtLoginController, ReadsTheRecordAsAStatus) {
    const struct {
        Record record;
        LoginCase status;
    } cases[] = {
        {Record::notRegistered, LoginCase::disabled},
        {Record::enabled, LoginCase::enabled},
        {Record::requiresApproval, LoginCase::requiresApproval},
        {Record::notFound, LoginCase::unavailable},
    };
    for (const auto& testCase : cases) {
        auto service = std::make_shared<test::FakeAutostartService>();
        service->record = testCase.record;
        AutostartLaunchAtLoginController controller(service);
        EXPECT_EQ(controller.currentStatus(), LaunchAtLoginStatus::of(testCase.status));
        // Reading a status must not register or unregister anything.
        EXPECT_TRUE(service->calls.empty());
    }
}

TEST(AutostartLaunchAtLoginController, ChangesCallOnlyWhenNeededAndResolveEveryOutcome) {
    // One request with its starting point, the service's answer and the expected result.
    struct Case {
        const char* name;
        // The record the controller finds before it decides whether a call is needed.
        Record before;
        bool enable;
        // The record once the call has been made; empty sets no new one.
        std::optional<Record> after;
        // The code the call is refused with; empty means it succeeds.
        std::optional<int> errorCode;
        // Empty when the record already satisfies the request, or when there is nothing to switch
        // off. In those cases the service must not be bothered.
        std::vector<std::string> calls;
        LaunchAtLoginStatus status;
        const char* message;
    };
    const auto of = LaunchAtLoginStatus::of;
    const auto failed = LaunchAtLoginStatus::failed;
    // A refusal is not always a failure. Code 12 on enabling goes by the record afterwards:
    // enabled if it shows, pending if not. Code 11 becomes requiresApproval, and code 6 on
    // disabling counts as disabled. Other refusals fail, and the second flag follows the record:
    // code 1 on disabling gives failed(false, true) while it is enabled or waiting for approval,
    // but failed(false, false) once it has become notRegistered. Code 3 has its own message only
    // when enabling.
    const std::vector<Case> cases{
        {"enable while enabled", Record::enabled, true, {}, {}, {}, of(LoginCase::enabled), loginEnabledMessage},
        {"enable while waiting for approval",
         Record::requiresApproval,
         true,
         {},
         {},
         {},
         of(LoginCase::requiresApproval),
         loginApprovalMessage},
        {"disable while not registered",
         Record::notRegistered,
         false,
         {},
         {},
         {},
         of(LoginCase::disabled),
         loginDisabledMessage},
        {"disable while not found",
         Record::notFound,
         false,
         {},
         {},
         {},
         of(LoginCase::unavailable),
         loginUnavailableMessage},
        {"enable shows at once",
         Record::notRegistered,
         true,
         Record::enabled,
         {},
         {"register"},
         of(LoginCase::enabled),
         loginEnabledMessage},
        {"enable not shown yet",
         Record::notRegistered,
         true,
         Record::notRegistered,
         {},
         {"register"},
         of(LoginCase::pendingEnabled),
         loginPendingEnabledMessage},
        {"enable needs approval",
         Record::notRegistered,
         true,
         Record::requiresApproval,
         {},
         {"register"},
         of(LoginCase::requiresApproval),
         loginApprovalMessage},
        {"enable of an item not found",
         Record::notFound,
         true,
         Record::notFound,
         {},
         {"register"},
         of(LoginCase::unavailable),
         loginUnavailableMessage},
        {"disable shows at once",
         Record::enabled,
         false,
         Record::notRegistered,
         {},
         {"unregister"},
         of(LoginCase::disabled),
         loginDisabledMessage},
        {"disable not shown yet",
         Record::enabled,
         false,
         Record::enabled,
         {},
         {"unregister"},
         of(LoginCase::pendingDisabled),
         loginPendingDisabledMessage},
        {"disable while approval still shows",
         Record::requiresApproval,
         false,
         Record::requiresApproval,
         {},
         {"unregister"},
         of(LoginCase::pendingDisabled),
         loginPendingDisabledMessage},
        {"enable refused, already registered, not shown",
         Record::notRegistered,
         true,
         {},
         12,
         {"register"},
         of(LoginCase::pendingEnabled),
         loginPendingEnabledMessage},
        {"enable refused, already registered and shown",
         Record::notRegistered,
         true,
         Record::enabled,
         12,
         {"register"},
         of(LoginCase::enabled),
         loginEnabledMessage},
        {"enable denied by the user",
         Record::notRegistered,
         true,
         {},
         11,
         {"register"},
         of(LoginCase::requiresApproval),
         loginApprovalMessage},
        {"enable with a bad signature",
         Record::notRegistered,
         true,
         {},
         3,
         {"register"},
         failed(true, false),
         loginSignatureMessage},
        {"enable fails otherwise",
         Record::notRegistered,
         true,
         {},
         1,
         {"register"},
         failed(true, false),
         loginEnableFailedMessage},
        // The entry cannot be read: the failure says which file and what to do.
        {"enable fails, item not found",
         Record::notFound,
         true,
         {},
         5,
         {"register"},
         failed(true, false),
         loginUnavailableMessage},
        {"disable of an item already gone",
         Record::enabled,
         false,
         {},
         6,
         {"unregister"},
         of(LoginCase::disabled),
         loginDisabledMessage},
        {"disable fails, item still on",
         Record::enabled,
         false,
         {},
         1,
         {"unregister"},
         failed(false, true),
         loginDisableFailedMessage},
        {"disable fails, approval pending",
         Record::requiresApproval,
         false,
         {},
         3,
         {"unregister"},
         failed(false, true),
         loginDisableFailedMessage},
        {"disable fails, item gone meanwhile",
         Record::enabled,
         false,
         Record::notRegistered,
         1,
         {"unregister"},
         failed(false, false),
         loginDisableFailedMessage},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new fake for each case, because its record, error and list of calls would otherwise
        // carry over.
        auto service = std::make_shared<test::FakeAutostartService>();
        service->record = testCase.before;
        service->recordAfterCall = testCase.after;
        // Leaves the error unset for calls that should succeed. The text "refused" must not reach
        // the user, as the message check below shows.
        if (testCase.errorCode) {
            service->callError = platform::AutostartCallError{*testCase.errorCode, "refused"};
        }
        AutostartLaunchAtLoginController controller(service);
        const auto result = controller.setEnabled(testCase.enable);
        // Compares the whole list, so a repeated call or one in the wrong direction fails as well
        // as a missing one.
        EXPECT_EQ(service->calls, testCase.calls);
        EXPECT_EQ(result.status, testCase.status);
        // Failed results must also carry the right flags, which the status comparison checks.
        EXPECT_EQ(result.status.requestedEnabled, testCase.status.requestedEnabled);
        EXPECT_EQ(result.status.isStillEnabled, testCase.status.isStillEnabled);
        // Checked apart from the status, because equal statuses can carry different texts:
        // failed(true, false) appears above with three messages.
        EXPECT_EQ(result.message, testCase.message);
    }
}

} // namespace
} // namespace ulvo
