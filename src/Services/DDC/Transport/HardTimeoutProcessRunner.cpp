/*
 * Runs one child process through the platform's launcher and reduces the launcher's detailed
 * result to one of three outcomes: exited, launch failed or timed out. The checks go from the
 * least to the most complete run, and the first that applies decides.
 */
#include "Services/DDC/Transport/HardTimeoutProcessRunner.h"

#include <algorithm>
#include <utility>

namespace ulvo {

HardTimeoutProcessRunner::HardTimeoutProcessRunner(std::shared_ptr<platform::ProcessLauncher> launcher)
    : launcher_(std::move(launcher)) {}

HardTimeoutProcessResult HardTimeoutProcessRunner::run(const std::filesystem::path& executablePath,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& standardInput,
                                                       std::chrono::nanoseconds timeout) const {
    if (!launcher_) return HardTimeoutProcessLaunchFailed{"No process launcher is available."};

    platform::ProcessLaunchRequest request;
    request.executable = executablePath;
    request.arguments = arguments;
    request.standardInput = standardInput;
    request.timeout = std::max(timeout, std::chrono::nanoseconds::zero());
    request.captureStandardError = false;

    auto result = launcher_->run(request);
    if (result.launchError) return HardTimeoutProcessLaunchFailed{*result.launchError};
    // Checked before the termination, so a child stopped for its time-out is reported as timed out
    // and not as ended by a signal.
    if (result.timedOut) return HardTimeoutProcessTimedOut{};
    // A child that took less than the whole request may have answered
    // something else than what was asked.
    if (!result.standardInputDelivered)
        return HardTimeoutProcessLaunchFailed{"The child process did not take its whole input."};
    if (!result.termination) return HardTimeoutProcessLaunchFailed{"The end of the child process was not seen."};
    if (const auto* exited = std::get_if<platform::ProcessExited>(&*result.termination))
        return HardTimeoutProcessExited{exited->status, std::move(result.standardOutput)};
    const auto& signaled = std::get<platform::ProcessSignaled>(*result.termination);
    // The flag tells signals from exit codes: a child ended by signal 9 gives status 9 with true,
    // one that exits with code 9 gives status 9 with false.
    return HardTimeoutProcessExited{signaled.signal, std::move(result.standardOutput), true};
}

} // namespace ulvo
