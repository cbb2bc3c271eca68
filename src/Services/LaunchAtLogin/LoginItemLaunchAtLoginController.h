#pragma once

#include <memory>

#include "Platform/LoginItemService.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo {

// Launch at login over the platform's login-item record. It registers or unregisters only when
// the record says it must, reads the record again afterwards, and turns every outcome (a change
// the system shows only later, a refusal, an item that is already there or already gone) into
// one status and its message. Keeps no state of its own. Main thread; never throws.
class LoginItemLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    explicit LoginItemLaunchAtLoginController(std::shared_ptr<platform::LoginItemService> service);

    QuillaneLaunchAtLoginStatus currentStatus() override;
    QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) override;

    // The status a record reads as.
    static QuillaneLaunchAtLoginStatus statusOf(platform::LoginItemRecordStatus record);

private:
    QuillaneLaunchAtLoginChangeResult failedChange(bool enabled, const platform::LoginItemCallError& error);

    std::shared_ptr<platform::LoginItemService> service_;
};

} // namespace ulvo
