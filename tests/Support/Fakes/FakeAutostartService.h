#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/AutostartService.h"

namespace ulvo::test {

// A login-item record the test sets. A register or unregister call is logged, fails with
// `callError` when set, and otherwise (or also, when `recordAfterCall` is set) moves the record
// to `recordAfterCall`.
class FakeAutostartService final : public platform::AutostartService {
public:
    platform::AutostartRecordStatus record = platform::AutostartRecordStatus::notRegistered;
    std::optional<platform::AutostartRecordStatus> recordAfterCall;
    std::optional<platform::AutostartCallError> callError;
    std::vector<std::string> calls;

    platform::AutostartRecordStatus status() override { return record; }
    std::optional<platform::AutostartCallError> registerItem() override { return call("register"); }
    std::optional<platform::AutostartCallError> unregisterItem() override { return call("unregister"); }

private:
    std::optional<platform::AutostartCallError> call(const char* name) {
        calls.emplace_back(name);
        if (recordAfterCall) {
            record = *recordAfterCall;
        }
        return callError;
    }
};

} // namespace ulvo::test
