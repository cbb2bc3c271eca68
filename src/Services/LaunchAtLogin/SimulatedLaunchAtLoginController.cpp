#include "Services/LaunchAtLogin/SimulatedLaunchAtLoginController.h"

#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {
namespace {

using LoginItemKind = QuillaneLaunchAtLoginStatus::Case;

// A record only ever holds what the system itself would report.
LoginItemKind recordedKind(LoginItemKind kind) {
    switch (kind) {
    case LoginItemKind::enabled:
    case LoginItemKind::disabled:
    case LoginItemKind::requiresApproval:
    case LoginItemKind::unavailable: return kind;
    case LoginItemKind::pendingEnabled: return LoginItemKind::enabled;
    case LoginItemKind::pendingDisabled:
    case LoginItemKind::failed: return LoginItemKind::disabled;
    }
    return LoginItemKind::disabled;
}

} // namespace

SimulatedLaunchAtLoginController::SimulatedLaunchAtLoginController(QuillaneLaunchAtLoginStatus::Case initial)
    : record_(recordedKind(initial)) {}

QuillaneLaunchAtLoginStatus SimulatedLaunchAtLoginController::currentStatus() {
    std::lock_guard lock(mutex_);
    return QuillaneLaunchAtLoginStatus::of(record_);
}

QuillaneLaunchAtLoginChangeResult SimulatedLaunchAtLoginController::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    const bool registered = record_ == LoginItemKind::enabled || record_ == LoginItemKind::requiresApproval;
    if (record_ != LoginItemKind::unavailable) {
        if (enabled && !registered) {
            record_ = LoginItemKind::enabled;
        } else if (!enabled && registered) {
            record_ = LoginItemKind::disabled;
        }
    }
    const auto status = QuillaneLaunchAtLoginStatus::of(record_);
    return {status, launchAtLoginStatusMessage(status)};
}

} // namespace ulvo
