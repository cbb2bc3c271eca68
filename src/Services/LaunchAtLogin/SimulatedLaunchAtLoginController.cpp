/*
 * Imitates a login item with one record in memory, guarded by a mutex. The constructor reduces the
 * given status to one that a system could report, and setEnabled then moves the record at once, so
 * no pending or failed status is ever returned.
 */
#include "Services/LaunchAtLogin/SimulatedLaunchAtLoginController.h"

#include "Services/LaunchAtLogin/LaunchAtLoginMessages.h"

namespace ulvo {
namespace {

using SimulatedLoginItemCase = QuillaneLaunchAtLoginStatus::Case;

// A record only ever holds what the system itself would report.
SimulatedLoginItemCase simulatedLoginItemRecord(SimulatedLoginItemCase kind) {
    // Pending kinds settle on the state they were heading for, so pendingEnabled starts as
    // enabled. A failed kind carries no fields here and starts as disabled.
    switch (kind) {
    case SimulatedLoginItemCase::enabled:
    case SimulatedLoginItemCase::disabled:
    case SimulatedLoginItemCase::requiresApproval:
    case SimulatedLoginItemCase::unavailable: return kind;
    case SimulatedLoginItemCase::pendingEnabled: return SimulatedLoginItemCase::enabled;
    case SimulatedLoginItemCase::pendingDisabled:
    case SimulatedLoginItemCase::failed: return SimulatedLoginItemCase::disabled;
    }
    return SimulatedLoginItemCase::disabled;
}

} // namespace

SimulatedLaunchAtLoginController::SimulatedLaunchAtLoginController(QuillaneLaunchAtLoginStatus::Case initial)
    : record_(simulatedLoginItemRecord(initial)) {}

QuillaneLaunchAtLoginStatus SimulatedLaunchAtLoginController::currentStatus() {
    std::lock_guard lock(mutex_);
    return QuillaneLaunchAtLoginStatus::of(record_);
}

QuillaneLaunchAtLoginChangeResult SimulatedLaunchAtLoginController::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    // An item waiting for approval is already registered, so enabling leaves it waiting; only a
    // disable followed by an enable turns it to enabled.
    const bool registered =
        record_ == SimulatedLoginItemCase::enabled || record_ == SimulatedLoginItemCase::requiresApproval;
    if (record_ != SimulatedLoginItemCase::unavailable) {
        if (enabled && !registered) {
            record_ = SimulatedLoginItemCase::enabled;
        } else if (!enabled && registered) {
            record_ = SimulatedLoginItemCase::disabled;
        }
    }
    // Built from the record directly, because currentStatus would lock the same non-recursive
    // mutex again.
    const auto status = QuillaneLaunchAtLoginStatus::of(record_);
    return {status, launchAtLoginStatusMessage(status)};
}

} // namespace ulvo
