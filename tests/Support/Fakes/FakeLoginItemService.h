#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Services/LaunchAtLogin/LoginItemService.h"

namespace ulvo::test {

// A login-item record the test sets. A register or unregister call is logged, fails with
// `callError` when set, and otherwise (or also, when `recordAfterCall` is set) moves the record
// to `recordAfterCall`.
class FakeLoginItemService final : public LoginItemService {
public:
    LoginItemRecordStatus record = LoginItemRecordStatus::notRegistered;
    std::optional<LoginItemRecordStatus> recordAfterCall;
    std::optional<LoginItemCallError> callError;
    std::vector<std::string> calls;

    LoginItemRecordStatus status() override { return record; }
    std::optional<LoginItemCallError> registerItem() override { return call("register"); }
    std::optional<LoginItemCallError> unregisterItem() override { return call("unregister"); }

private:
    std::optional<LoginItemCallError> call(const char* name) {
        calls.emplace_back(name);
        if (recordAfterCall) {
            record = *recordAfterCall;
        }
        return callError;
    }
};

} // namespace ulvo::test
