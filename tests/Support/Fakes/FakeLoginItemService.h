#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/LoginItemService.h"

namespace ulvo::test {

// A login-item record the test sets. A register or unregister call is logged, fails with
// `callError` when set, and otherwise (or also, when `recordAfterCall` is set) moves the record
// to `recordAfterCall`.
class FakeLoginItemService final : public platform::LoginItemService {
public:
    platform::LoginItemRecordStatus record = platform::LoginItemRecordStatus::notRegistered;
    std::optional<platform::LoginItemRecordStatus> recordAfterCall;
    std::optional<platform::LoginItemCallError> callError;
    std::vector<std::string> calls;

    platform::LoginItemRecordStatus status() override { return record; }
    std::optional<platform::LoginItemCallError> registerItem() override { return call("register"); }
    std::optional<platform::LoginItemCallError> unregisterItem() override { return call("unregister"); }

private:
    std::optional<platform::LoginItemCallError> call(const char* name) {
        calls.emplace_back(name);
        if (recordAfterCall) {
            record = *recordAfterCall;
        }
        return callError;
    }
};

} // namespace ulvo::test
