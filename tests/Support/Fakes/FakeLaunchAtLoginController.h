#pragma once

#include <optional>

#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo::test {

// A login item whose status the test sets; setEnabled answers `changeAnswer` when set, else
// switches the status to enabled or disabled.
class FakeLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    LaunchAtLoginStatus status = LaunchAtLoginStatus::of(LaunchAtLoginStatus::Case::disabled);
    std::optional<LaunchAtLoginChangeResult> changeAnswer;
    int statusReadCount = 0;

    LaunchAtLoginStatus currentStatus() override {
        ++statusReadCount;
        return status;
    }
    LaunchAtLoginChangeResult setEnabled(bool enabled) override {
        if (changeAnswer) {
            status = changeAnswer->status;
            return *changeAnswer;
        }
        status =
            LaunchAtLoginStatus::of(enabled ? LaunchAtLoginStatus::Case::enabled : LaunchAtLoginStatus::Case::disabled);
        return {status, ""};
    }
};

} // namespace ulvo::test
