#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "Platform/ProcessLauncher.h"

namespace ulvo::test {

// Starts nothing: writes down every request and answers with whatever the
// test scripted, optionally doing something first (as if during the run).
class FakeProcessLauncher final : public platform::ProcessLauncher {
public:
    platform::ProcessRunResult run(const platform::ProcessLaunchRequest& request) override {
        std::lock_guard lock(mutex_);
        requests.push_back(request);
        if (duringRun) duringRun();
        return result;
    }

    // A child that read its input and exited with `status` after writing `output`.
    static platform::ProcessRunResult exited(int status, std::string output) {
        platform::ProcessRunResult result;
        result.termination = platform::ProcessExited{status};
        result.standardInputDelivered = true;
        result.standardOutput = std::move(output);
        result.processIdentifier = 4242;
        return result;
    }

    std::vector<platform::ProcessLaunchRequest> requests;
    platform::ProcessRunResult result = exited(0, R"({"status":0,"busCount":0,"current":0,"maximum":0})");
    std::function<void()> duringRun;

private:
    std::mutex mutex_;
};

} // namespace ulvo::test
