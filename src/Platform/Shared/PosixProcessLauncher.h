#pragma once

#include <chrono>
#include <functional>

#include "Platform/ProcessLauncher.h"

namespace ulvo::platform {

// Starts children with posix_spawn. Every pipe end is close-on-exec, so
// children started at the same time by other threads never hold each other's
// pipes open. The child is watched through a pidfd: signals go through it, so
// they can only ever reach this child and never a process that later got the
// same number, and its readiness tells when the child has ended.
//
// The program that uses this must not reap children it did not start itself
// (no SIGCHLD set to SIG_IGN, no waitpid(-1)).
class PosixProcessLauncher final : public ProcessLauncher {
public:
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
    // Sends `signal` to the child behind `pidfd`; true when it was sent.
    using SignalSender = std::function<bool(int pidfd, int signal)>;

    struct Configuration {
        // Reads the time that the time-out and the grace periods are measured in.
        MonotonicClock now = [] { return std::chrono::steady_clock::now(); };
        // How long a child may take to end after SIGTERM before it is killed.
        std::chrono::nanoseconds terminationGracePeriod = std::chrono::milliseconds(50);
        // How long to wait for a killed child before leaving it to a background
        // reaper (a process stuck in the kernel ends only when its call returns).
        std::chrono::nanoseconds killWait = std::chrono::milliseconds(50);
        SignalSender sendSignal = sendSignalThroughPidfd;
    };

    PosixProcessLauncher() = default;
    explicit PosixProcessLauncher(Configuration configuration) : configuration_(std::move(configuration)) {}

    ProcessRunResult run(const ProcessLaunchRequest& request) override;

    static bool sendSignalThroughPidfd(int pidfd, int signal);

    // Blocks until every child left to the background reaper has been reaped.
    static void waitForAbandonedChildren();

private:
    Configuration configuration_;
};

} // namespace ulvo::platform
