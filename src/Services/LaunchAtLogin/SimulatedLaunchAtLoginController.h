#pragma once

#include <mutex>

#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo {

// A login item that lives in this process: where the system has no login items of the kind the
// application knows, the switch still answers as the real one does. It starts in the status given
// (off by default); an enable registers it (or keeps a registration waiting for approval), a
// disable removes it, and an item the system cannot find stays unavailable. Thread-safe.
class SimulatedLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    explicit SimulatedLaunchAtLoginController(
        QuillaneLaunchAtLoginStatus::Case initial = QuillaneLaunchAtLoginStatus::Case::disabled);

    QuillaneLaunchAtLoginStatus currentStatus() override;
    QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) override;

private:
    std::mutex mutex_;
    // One of enabled, disabled, requiresApproval and unavailable.
    QuillaneLaunchAtLoginStatus::Case record_;
};

} // namespace ulvo
