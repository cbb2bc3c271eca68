#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo::test {

// A login item whose status the test sets; a change answers `nextChangeResult` when set (and
// adopts its status), else the plain enabled or disabled status with its message.
class FakeLaunchAtLoginController final : public LaunchAtLoginControlling {
public:
    QuillaneLaunchAtLoginStatus currentStatus =
        QuillaneLaunchAtLoginStatus::of(QuillaneLaunchAtLoginStatus::Kind::disabled);
    std::optional<QuillaneLaunchAtLoginChangeResult> nextChangeResult;
    mutable int statusReadCount = 0;
    std::vector<bool> requests;

    QuillaneLaunchAtLoginStatus status() const override {
        ++statusReadCount;
        return currentStatus;
    }

    QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) override {
        requests.push_back(enabled);
        if (nextChangeResult) {
            currentStatus = nextChangeResult->status;
            return *std::exchange(nextChangeResult, std::nullopt);
        }
        currentStatus = QuillaneLaunchAtLoginStatus::of(enabled ? QuillaneLaunchAtLoginStatus::Kind::enabled
                                                                : QuillaneLaunchAtLoginStatus::Kind::disabled);
        return {currentStatus, currentStatus.message()};
    }
};

} // namespace ulvo::test
