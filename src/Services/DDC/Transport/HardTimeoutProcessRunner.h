#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ProcessLauncher.h"
#include "Services/DDC/Transport/HardTimeoutProcessResult.h"

namespace ulvo {

// Runs one child to its end, or stops it when it outlives its time-out: it is
// asked to terminate and, if it is still there 50 ms later, killed. Standard
// error goes to the null device; the child is always reaped. Synchronous and
// safe to call from several threads at once.
class HardTimeoutProcessRunner {
public:
    // The launcher that starts, watches and stops the children.
    explicit HardTimeoutProcessRunner(std::shared_ptr<platform::ProcessLauncher> launcher);

    // A negative time-out counts as 0.
    HardTimeoutProcessResult run(const std::filesystem::path& executablePath, const std::vector<std::string>& arguments,
                                 const std::string& standardInput, std::chrono::nanoseconds timeout) const;

private:
    std::shared_ptr<platform::ProcessLauncher> launcher_;
};

} // namespace ulvo
