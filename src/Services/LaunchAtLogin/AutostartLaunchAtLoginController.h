#pragma once

#include <memory>

#include "Platform/AutostartService.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo {

// Launch at login over the platform's login-item record. It registers or unregisters only when
// the record says it must, reads the record again afterwards, and turns every outcome (a change
// the system shows only later, a refusal, an item that is already there or already gone) into
// one status and its message. Keeps no state of its own. Main thread; never throws.
class AutostartLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    explicit AutostartLaunchAtLoginController(std::shared_ptr<platform::AutostartService> service);

    LaunchAtLoginStatus currentStatus() override;
    LaunchAtLoginChangeResult setEnabled(bool enabled) override;

    // The status a record reads as.
    static LaunchAtLoginStatus statusOf(platform::AutostartRecordStatus record);

private:
    LaunchAtLoginChangeResult failedChange(bool enabled, const platform::AutostartCallError& error);

    std::shared_ptr<platform::AutostartService> service_;
};

} // namespace ulvo
