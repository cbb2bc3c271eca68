// Small pieces shared by the hand-run benchmarks: medians, a temporary folder
// that cleans up after itself, and timing whole processes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>

#include "Platform/Shared/PosixProcessLauncher.h"

namespace ulvo::bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The page faults (minor: no disk read) of every child this process has reaped so far; the
// difference across a run of children is what they cost. On a virtual machine a fault costs tens
// of microseconds, so short processes are dominated by them, and their count does not depend on
// the machine's load the way times do.
inline long childPageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_minflt;
}

// A temporary folder that is removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path;
    explicit TemporaryFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

// The folder of the running benchmark, where the other built programs live.
inline std::filesystem::path ownFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// The options every benchmark takes: how many runs (`countFlag` N, 1 to 100000) and which
// ulvo executable to time (--executable PATH, by default the one beside the benchmark).
struct RunOptions {
    int count = 0;
    std::filesystem::path executable;
};

inline std::optional<RunOptions> parseRunOptions(int argc, char** argv, const std::string& countFlag,
                                                 int defaultCount) {
    RunOptions options{defaultCount, {}};
    const auto folder = ownFolder();
    if (!folder.empty()) options.executable = folder / "ulvo";
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == countFlag && index + 1 < argc) {
            char* end = nullptr;
            const long count = std::strtol(argv[++index], &end, 10);
            if (!end || *end != '\0' || count < 1 || count > 100000) return std::nullopt;
            options.count = static_cast<int>(count);
        } else if (argument == "--executable" && index + 1 < argc) {
            options.executable = argv[++index];
        } else {
            return std::nullopt;
        }
    }
    if (options.executable.empty()) return std::nullopt;
    return options;
}

struct ProcessTimings {
    std::vector<double> milliseconds;
    // The page faults of each run (of the child and what it waited for).
    std::vector<double> pageFaults;
    // The exit status of the last run (-1 when it did not exit normally).
    int lastStatus = -1;
    std::string lastOutput;
};

// Starts the program `runs` times, one after the other, and times each run
// from the start to the end of the reaped child.
inline ProcessTimings timeProcessRuns(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      int runs, std::chrono::nanoseconds timeout = std::chrono::seconds(10)) {
    ulvo::platform::PosixProcessLauncher launcher;
    ProcessTimings timings;
    for (int index = 0; index < runs; ++index) {
        ulvo::platform::ProcessLaunchRequest request;
        request.executable = program;
        request.arguments = arguments;
        request.timeout = timeout;
        const long faultsBefore = childPageFaults();
        const auto start = Clock::now();
        const auto result = launcher.run(request);
        timings.milliseconds.push_back(Milliseconds(Clock::now() - start).count());
        timings.pageFaults.push_back(static_cast<double>(childPageFaults() - faultsBefore));
        timings.lastStatus = -1;
        if (result.termination)
            if (const auto* exited = std::get_if<ulvo::platform::ProcessExited>(&*result.termination))
                timings.lastStatus = exited->status;
        timings.lastOutput = result.standardOutput;
    }
    return timings;
}

// One program to time with its arguments.
struct TimedCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// Runs every command `runs` times, taking turns (the first command, the second, ..., then the
// first again), so that a change in the machine's load falls on all of them alike and their
// ratios stay fair. One ProcessTimings per command, in the order given.
inline std::vector<ProcessTimings> timeProcessRunsInTurn(const std::vector<TimedCommand>& commands, int runs) {
    std::vector<ProcessTimings> timings(commands.size());
    for (int index = 0; index < runs; ++index) {
        for (std::size_t command = 0; command < commands.size(); ++command) {
            const auto one = timeProcessRuns(commands[command].program, commands[command].arguments, 1);
            timings[command].milliseconds.push_back(one.milliseconds.front());
            timings[command].pageFaults.push_back(one.pageFaults.front());
            timings[command].lastStatus = one.lastStatus;
            timings[command].lastOutput = one.lastOutput;
        }
    }
    return timings;
}

} // namespace ulvo::bench
