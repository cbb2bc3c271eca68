/*
 * Switches launch at login through the platform's autostart service and reports the result as a
 * status with a message. A change reads the record, makes at most one register or unregister call,
 * then reads the record again, since the call may succeed before the record shows it. Errors go
 * through failedChange, which first looks for codes that mean the goal is already met or waits on
 * the user, and only then reports a failure.
 */
#include "Services/LaunchAtLogin/AutostartLaunchAtLoginController.h"

#include <utility>

#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {

namespace {

using AutostartStatusCase = LaunchAtLoginStatus::Case;

// Whether the item is on, or about to be on, by the last status known.
bool autostartIsStillEnabled(const LaunchAtLoginStatus& status) {
    // An item waiting for approval counts as on, because its registration exists. A failed status
    // carries its own answer from the time of the failure.
    switch (status.kind) {
    case AutostartStatusCase::enabled:
    case AutostartStatusCase::requiresApproval:
    case AutostartStatusCase::pendingEnabled: return true;
    case AutostartStatusCase::disabled:
    case AutostartStatusCase::pendingDisabled:
    case AutostartStatusCase::unavailable: return false;
    case AutostartStatusCase::failed: return status.isStillEnabled;
    }
    return false;
}

// An enable refused because the item is already registered: the item is there, so the status
// says what the system shows or that it will show it shortly.
LaunchAtLoginStatus alreadyRegisteredStatus(const LaunchAtLoginStatus& lastKnown) {
    switch (lastKnown.kind) {
    case AutostartStatusCase::enabled:
    case AutostartStatusCase::requiresApproval:
    case AutostartStatusCase::pendingEnabled: return lastKnown;
    // The refusal proves a registration that the record does not show, so the status becomes
    // pending rather than off.
    case AutostartStatusCase::disabled:
    case AutostartStatusCase::pendingDisabled:
    case AutostartStatusCase::unavailable: return LaunchAtLoginStatus::of(AutostartStatusCase::pendingEnabled);
    case AutostartStatusCase::failed:
        return lastKnown.isStillEnabled ? lastKnown : LaunchAtLoginStatus::of(AutostartStatusCase::pendingEnabled);
    }
    return lastKnown;
}

bool autostartIsRegistered(platform::AutostartRecordStatus record) {
    // Waiting for approval counts as registered: enabling then makes no second call, and disabling
    // still has something to remove.
    return record == platform::AutostartRecordStatus::enabled ||
           record == platform::AutostartRecordStatus::requiresApproval;
}

} // namespace

AutostartLaunchAtLoginController::AutostartLaunchAtLoginController(std::shared_ptr<platform::AutostartService> service)
    : service_(std::move(service)) {}

LaunchAtLoginStatus AutostartLaunchAtLoginController::statusOf(platform::AutostartRecordStatus record) {
    // Yields only disabled, enabled, requiresApproval and unavailable. The pending kinds and
    // failed describe a request, so setEnabled and failedChange add them.
    switch (record) {
    case platform::AutostartRecordStatus::notRegistered: return LaunchAtLoginStatus::of(AutostartStatusCase::disabled);
    case platform::AutostartRecordStatus::enabled: return LaunchAtLoginStatus::of(AutostartStatusCase::enabled);
    case platform::AutostartRecordStatus::requiresApproval:
        return LaunchAtLoginStatus::of(AutostartStatusCase::requiresApproval);
    case platform::AutostartRecordStatus::notFound: break;
    }
    // Reached for notFound, and for a value outside the enumeration.
    return LaunchAtLoginStatus::of(AutostartStatusCase::unavailable);
}

LaunchAtLoginStatus AutostartLaunchAtLoginController::currentStatus() {
    return statusOf(service_->status());
}

LaunchAtLoginChangeResult AutostartLaunchAtLoginController::setEnabled(bool enabled) {
    // A record that is not found counts as unregistered: enabling tries to register it, while
    // disabling makes no call and reports unavailable.
    const bool registered = autostartIsRegistered(service_->status());
    enum class AutostartCall { none, registerItem, unregisterItem };
    AutostartCall call = AutostartCall::none;
    if (enabled && !registered) {
        call = AutostartCall::registerItem;
    } else if (!enabled && registered) {
        call = AutostartCall::unregisterItem;
    }
    // Stays empty when no call was needed, so a request that already matches the record goes
    // straight on to reporting the current status.
    std::optional<platform::AutostartCallError> error;
    if (call == AutostartCall::registerItem) {
        error = service_->registerItem();
    } else if (call == AutostartCall::unregisterItem) {
        error = service_->unregisterItem();
    }
    if (error) {
        return failedChange(enabled, *error);
    }
    // Read again, because the value taken before the call is out of date now.
    auto status = currentStatus();
    // The service accepted the registration but the record still says notRegistered. Showing that
    // as disabled would look as if the request had been ignored. An unavailable record is passed
    // on unchanged.
    if (call == AutostartCall::registerItem && status.kind == AutostartStatusCase::disabled) {
        status = LaunchAtLoginStatus::of(AutostartStatusCase::pendingEnabled);
    } else if (call == AutostartCall::unregisterItem &&
               (status.kind == AutostartStatusCase::enabled || status.kind == AutostartStatusCase::requiresApproval)) {
        // The mirror case: removal was accepted while the record still shows the item.
        status = LaunchAtLoginStatus::of(AutostartStatusCase::pendingDisabled);
    }
    return {status, launchAtLoginStatusMessage(status)};
}

LaunchAtLoginChangeResult AutostartLaunchAtLoginController::failedChange(bool enabled,
                                                                         const platform::AutostartCallError& error) {
    // Read after the failed call, so it tells what the system holds now, not what it held before
    // the attempt.
    const auto lastKnown = currentStatus();
    LaunchAtLoginStatus status;
    // These codes count only in the direction where they make sense; jobNotFound on an enable, for
    // instance, falls through to a plain failure.
    if (enabled && error.code == platform::login_item_error_code::launchDeniedByUser) {
        status = LaunchAtLoginStatus::of(AutostartStatusCase::requiresApproval);
    } else if (enabled && error.code == platform::login_item_error_code::alreadyRegistered) {
        status = alreadyRegisteredStatus(lastKnown);
    } else if (!enabled && error.code == platform::login_item_error_code::jobNotFound) {
        // Nothing is left to remove, which is what the disable asked for, so it is not reported as
        // a failure.
        status = LaunchAtLoginStatus::of(AutostartStatusCase::disabled);
    } else {
        // Keeps both the request and the real state: a disable that fails while the record says
        // enabled becomes failed(false, true).
        status = LaunchAtLoginStatus::failed(enabled, autostartIsStillEnabled(lastKnown));
    }
    // Tested before the unavailable case below, so a signature problem keeps its own text even
    // when the record cannot be found.
    if (status.kind == AutostartStatusCase::failed && enabled &&
        error.code == platform::login_item_error_code::invalidSignature) {
        return {status, "자동 실행을 켜지 못했습니다. 앱 서명 또는 설치 상태를 확인해야 합니다."};
    }
    // Only the message is borrowed from lastKnown; the returned status stays failed.
    if (status.kind == AutostartStatusCase::failed && enabled && lastKnown.kind == AutostartStatusCase::unavailable) {
        // The entry could not be written where something unreadable stands in its place (a folder
        // of its name, a file without read permission): the text about that entry says what to
        // do, where the general failure text would only say to check the desktop's settings.
        return {status, launchAtLoginStatusMessage(lastKnown)};
    }
    return {status, launchAtLoginStatusMessage(status)};
}

} // namespace ulvo
