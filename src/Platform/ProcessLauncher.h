#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulvo::platform {

struct ProcessLaunchRequest {
    // The program to start; nothing starts this program's own executable.
    std::optional<std::filesystem::path> executable;
    // The arguments after the program name.
    std::vector<std::string> arguments;
    // Written to the child's standard input, which is then closed.
    std::string standardInput;
    // How long the child may run; a negative time-out counts as none at all.
    std::chrono::nanoseconds timeout{0};
    // Standard error is discarded unless it is asked for.
    bool captureStandardError = false;

    bool operator==(const ProcessLaunchRequest&) const = default;
};

struct ProcessExited {
    int status = 0;

    bool operator==(const ProcessExited&) const = default;
};

struct ProcessSignaled {
    int signal = 0;

    bool operator==(const ProcessSignaled&) const = default;
};

using ProcessTermination = std::variant<ProcessExited, ProcessSignaled>;

struct ProcessRunResult {
    // Set when the child could not be started (or watched); nothing else is
    // meaningful then.
    std::optional<std::string> launchError;
    // How the child ended; nothing when it was not started, or when it
    // outlived even the kill signal and is being reaped in the background.
    std::optional<ProcessTermination> termination;
    // The child outlived its time-out and was stopped by signal.
    bool timedOut = false;
    // The whole input was written and the pipe closed; false when the child
    // closed its input (or ended) before taking all of it.
    bool standardInputDelivered = false;
    // Everything the child wrote before it ended.
    std::string standardOutput;
    std::string standardError;
    int processIdentifier = 0;

    bool operator==(const ProcessRunResult&) const = default;
};

// Runs a child process to its end with a hard time-out: when the time is up
// the child is asked to terminate and, if it is still there after a short
// grace period, killed. The child is always reaped. Synchronous; may be called
// from several threads at once.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual ProcessRunResult run(const ProcessLaunchRequest& request) = 0;
};

} // namespace ulvo::platform
