/*
 * Switches launch at login through the platform's login-item service and reports the result as a
 * status with a message. Each request is compared with the record first, so the service is called
 * only when something has to change. After a successful call the record is read again, and a
 * record that lags behind is reported as pending. After an error, failedChange combines the error
 * code, the requested direction and a fresh reading of the record.
 */
#include "Services/LaunchAtLogin/LoginItemLaunchAtLoginController.h"

#include <utility>

#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {

namespace {

using LoginItemStatusCase = QuillaneLaunchAtLoginStatus::Case;

// Whether the item is on, or about to be on, by the last status known.
bool loginItemIsStillEnabled(const QuillaneLaunchAtLoginStatus& status) {
    // Decides the isStillEnabled field of a failure. Pending and approval states lean towards the
    // direction they are heading in, so pendingEnabled is on and pendingDisabled is off.
    switch (status.kind) {
    case LoginItemStatusCase::enabled:
    case LoginItemStatusCase::requiresApproval:
    case LoginItemStatusCase::pendingEnabled: return true;
    case LoginItemStatusCase::disabled:
    case LoginItemStatusCase::pendingDisabled:
    case LoginItemStatusCase::unavailable: return false;
    case LoginItemStatusCase::failed: return status.isStillEnabled;
    }
    return false;
}

// An enable refused because the item is already registered: the item is there, so the status
// says what the system shows or that it will show it shortly.
QuillaneLaunchAtLoginStatus alreadyRegisteredStatus(const QuillaneLaunchAtLoginStatus& lastKnown) {
    // A reading that already shows the item is returned untouched, which keeps requiresApproval
    // visible instead of replacing it with a pending status.
    switch (lastKnown.kind) {
    case LoginItemStatusCase::enabled:
    case LoginItemStatusCase::requiresApproval:
    case LoginItemStatusCase::pendingEnabled: return lastKnown;
    case LoginItemStatusCase::disabled:
    case LoginItemStatusCase::pendingDisabled:
    // Neither a disabled nor an unavailable reading fits the refusal, which says the item exists;
    // pendingEnabled tells the user to look again shortly.
    case LoginItemStatusCase::unavailable: return QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::pendingEnabled);
    case LoginItemStatusCase::failed:
        return lastKnown.isStillEnabled ? lastKnown
                                        : QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::pendingEnabled);
    }
    return lastKnown;
}

bool loginItemIsRegistered(platform::LoginItemRecordStatus record) {
    // requiresApproval belongs here because the item is already in the system's list; only the
    // user's consent is lacking, and registering again is not attempted.
    return record == platform::LoginItemRecordStatus::enabled ||
           record == platform::LoginItemRecordStatus::requiresApproval;
}

} // namespace

LoginItemLaunchAtLoginController::LoginItemLaunchAtLoginController(std::shared_ptr<platform::LoginItemService> service)
    : service_(std::move(service)) {}

QuillaneLaunchAtLoginStatus LoginItemLaunchAtLoginController::statusOf(platform::LoginItemRecordStatus record) {
    // The record knows nothing of requests, so no pending or failed status comes from here.
    switch (record) {
    case platform::LoginItemRecordStatus::notRegistered:
        return QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::disabled);
    case platform::LoginItemRecordStatus::enabled: return QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::enabled);
    case platform::LoginItemRecordStatus::requiresApproval:
        return QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::requiresApproval);
    case platform::LoginItemRecordStatus::notFound: break;
    }
    // Serves notFound and any value outside the enumeration, so an unknown record is never shown
    // as on or off.
    return QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::unavailable);
}

QuillaneLaunchAtLoginStatus LoginItemLaunchAtLoginController::currentStatus() {
    return statusOf(service_->status());
}

QuillaneLaunchAtLoginChangeResult LoginItemLaunchAtLoginController::setEnabled(bool enabled) {
    // Decides the call from the record rather than from an earlier status, so a change made in the
    // system settings meanwhile is taken into account.
    const bool registered = loginItemIsRegistered(service_->status());
    enum class LoginItemCall { none, registerItem, unregisterItem };
    // With none, both calls are skipped and the method only reports. Enabling an item that waits
    // for approval thus returns requiresApproval and its instructions.
    LoginItemCall call = LoginItemCall::none;
    if (enabled && !registered) {
        call = LoginItemCall::registerItem;
    } else if (!enabled && registered) {
        call = LoginItemCall::unregisterItem;
    }
    std::optional<platform::LoginItemCallError> error;
    if (call == LoginItemCall::registerItem) {
        error = service_->registerItem();
    } else if (call == LoginItemCall::unregisterItem) {
        error = service_->unregisterItem();
    }
    // Leaves before the pending logic below, which holds only for a call that was accepted.
    if (error) {
        return failedChange(enabled, *error);
    }
    // The call is remembered in `call` because the new reading alone is ambiguous: disabled after
    // a registration means not shown yet, but disabled with no call means off.
    auto status = currentStatus();
    if (call == LoginItemCall::registerItem && status.kind == LoginItemStatusCase::disabled) {
        status = QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::pendingEnabled);
    } else if (call == LoginItemCall::unregisterItem &&
               (status.kind == LoginItemStatusCase::enabled || status.kind == LoginItemStatusCase::requiresApproval)) {
        // An accepted removal that the record does not show yet. Once it reads notRegistered, the
        // status stays disabled.
        status = QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::pendingDisabled);
    }
    return {status, launchAtLoginStatusMessage(status)};
}

QuillaneLaunchAtLoginChangeResult LoginItemLaunchAtLoginController::failedChange(
    bool enabled, const platform::LoginItemCallError& error) {
    // Taken once and used for both the alreadyRegistered case and the isStillEnabled field, so the
    // two rest on the same reading.
    const auto lastKnown = currentStatus();
    QuillaneLaunchAtLoginStatus status;
    if (enabled && error.code == platform::login_item_error_code::launchDeniedByUser) {
        // The user's refusal can be undone in the system settings, so it is reported as waiting
        // for approval, whatever the record says.
        status = QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::requiresApproval);
    } else if (enabled && error.code == platform::login_item_error_code::alreadyRegistered) {
        status = alreadyRegisteredStatus(lastKnown);
    } else if (!enabled && error.code == platform::login_item_error_code::jobNotFound) {
        // The item is already gone, so the disable has reached its goal despite the error.
        status = QuillaneLaunchAtLoginStatus::of(LoginItemStatusCase::disabled);
    } else {
        // An enable that fails while the record reads notRegistered becomes failed(true, false).
        status = QuillaneLaunchAtLoginStatus::failed(enabled, loginItemIsStillEnabled(lastKnown));
    }
    // The status stays an ordinary failure; only the text differs, since the general one would not
    // point to the app's signature or installation.
    if (status.kind == LoginItemStatusCase::failed && enabled &&
        error.code == platform::login_item_error_code::invalidSignature) {
        return {status, "자동 실행을 켜지 못했습니다. 앱 서명 또는 설치 상태를 확인해야 합니다."};
    }
    return {status, launchAtLoginStatusMessage(status)};
}

} // namespace ulvo
