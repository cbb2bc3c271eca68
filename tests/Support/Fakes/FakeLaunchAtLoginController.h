#pragma once

#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo::test {

// A login item whose status the test sets; setEnabled answers `changeAnswer` when set, else
// switches the status to enabled or disabled.
class FakeLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    QuillaneLaunchAtLoginStatus status = QuillaneLaunchAtLoginStatus::of(QuillaneLaunchAtLoginStatus::Case::disabled);
    std::optional<QuillaneLaunchAtLoginChangeResult> changeAnswer;
    int statusReadCount = 0;

    QuillaneLaunchAtLoginStatus currentStatus() override {
        ++statusReadCount;
        return status;
    }
    QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) override {
        if (changeAnswer) {
            status = changeAnswer->status;
            return *changeAnswer;
        }
        status = QuillaneLaunchAtLoginStatus::of(enabled ? QuillaneLaunchAtLoginStatus::Case::enabled
                                                         : QuillaneLaunchAtLoginStatus::Case::disabled);
        return {status, ""};
    }
};

} // namespace ulvo::test
