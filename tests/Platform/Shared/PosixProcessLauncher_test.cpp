/*
 * Runs real child processes, mostly small /bin/sh scripts, and checks what the launcher reports
 * about them: how they ended, what they wrote, whether their input was taken and whether they were
 * reaped. shell() builds most of the requests. Time-outs are steered from outside, by a short or
 * already expired limit or by a clock that jumps once the child has created a marker file. Signals
 * go through a replaceable sender, which either logs and forwards them or swallows them, so a test
 * can compare the exact sequence sent.
 */
#include "Platform/Shared/PosixProcessLauncher.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;

// Generous enough that only a broken launcher ever reaches it.
constexpr auto ampleTime = 20s;

// The "sh" after the script fills $0, so the caller's arguments begin at $1 and "$@" holds exactly
// those.
ProcessLaunchRequest shell(const std::string& script, std::vector<std::string> arguments = {},
                           std::chrono::nanoseconds timeout = ampleTime) {
    ProcessLaunchRequest request;
    request.executable = "/bin/sh";
    request.arguments = {"-c", script, "sh"};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.timeout = timeout;
    return request;
}

// True when `pid` is no longer a child of this process, that is, it has been
// reaped; a zombie would still be reported here.
bool isReaped(int pid) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child waitable, so asking does not reap it, and WNOHANG keeps the
    // question from blocking on a running one. Only ECHILD counts as reaped; another error gives
    // false.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

// Since 131 is odd, each run of 256 bytes holds every byte value once, zero bytes included, so
// text handling or truncation at a zero would show. With seed 7 the bytes start 7, 138, 13 (269
// modulo 256).
std::string patternedBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>((index * 131 + seed) % 256);
    return bytes;
}

// The count includes the descriptor that the directory iterator itself holds open. It is there on
// each call, so two counts can still be compared.
size_t openDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Records the signals the launcher sends and passes them on.
struct SignalLog {
    // Guards `sent` while signals are being recorded; the tests read the list without it, once
    // run() has returned.
    std::mutex mutex;
    std::vector<int> sent;

    // The returned function keeps a pointer to this log, so the log has to outlive the launcher.
    // The tests declare it first for that reason.
    PosixProcessLauncher::SignalSender forwarding() {
        return [this](int pidfd, int signal) {
            {
                std::lock_guard lock(mutex);
                sent.push_back(signal);
            }
            return PosixProcessLauncher::sendSignalThroughPidfd(pidfd, signal);
        };
    }
};

// A clock that stands still until the child has created `marker` and then
// jumps an hour ahead, so that the time-out strikes exactly once the child is
// ready for it, without any real waiting.
PosixProcessLauncher::MonotonicClock clockExpiringOnceExists(const std::filesystem::path& marker) {
    const auto start = std::chrono::steady_clock::now();
    // Both values are captured by copy, so copies of the clock agree on the start. One hour is far
    // beyond the 20 s of ampleTime, so the default time-out has passed as soon as the marker
    // exists.
    return [start, marker] { return std::filesystem::exists(marker) ? start + 1h : start; };
}

TEST(PosixProcessLauncher, ReportsHowTheChildEnded) {
    // $$ is the shell's own process id, so the last two scripts end themselves by a signal. That
    // must be reported as a signal, not as an exit code, and must not look like a time-out.
    const std::vector<std::pair<std::string, ProcessTermination>> cases = {
        {"exit 0", ProcessExited{0}},
        {"exit 3", ProcessExited{3}},
        {"exit 255", ProcessExited{255}},
        {"kill -KILL $$", ProcessSignaled{SIGKILL}},
        {"kill -TERM $$", ProcessSignaled{SIGTERM}},
    };
    PosixProcessLauncher launcher;
    for (const auto& [script, termination] : cases) {
        SCOPED_TRACE(script);
        const auto result = launcher.run(shell(script));
        EXPECT_FALSE(result.launchError.has_value());
        EXPECT_EQ(result.termination, std::optional<ProcessTermination>(termination));
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.standardInputDelivered);
        EXPECT_GT(result.processIdentifier, 0);
        EXPECT_TRUE(isReaped(result.processIdentifier));
    }
}

TEST(PosixProcessLauncher, DeliversInputAndCollectsOutputLargerThanAPipe) {
    // Both directions exceed a pipe's buffer, so writing all input before
    // reading any output would deadlock with a child that echoes as it reads.
    ProcessLaunchRequest request;
    request.executable = "/bin/cat";
    // 1 << 20 is 1,048,576 bytes, where a Linux pipe holds 65,536 by default.
    request.standardInput = patternedBytes(1 << 20, 7);
    request.timeout = ampleTime;
    const auto result = PosixProcessLauncher().run(request);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{0}));
    EXPECT_TRUE(result.standardInputDelivered);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not a megabyte of binary
    // data.
    EXPECT_TRUE(result.standardOutput == request.standardInput)
        << "output of " << result.standardOutput.size() << " bytes";
}

TEST(PosixProcessLauncher, PassesArgumentsVerbatim) {
    // printf repeats its format for each argument, so a bar closes each one and the empty argument
    // shows up as two bars in a row. $HOME must come back unexpanded, as "$@" passes words on
    // without evaluating them again.
    const auto result = PosixProcessLauncher().run(shell(R"(printf '%s|' "$@")", {"a b", "", "ü", "$HOME", "--flag"}));
    EXPECT_EQ(result.standardOutput, "a b||ü|$HOME|--flag|");
}

TEST(PosixProcessLauncher, KeepsStandardErrorApartOrDiscardsIt) {
    auto request = shell("echo out; echo err >&2");
    PosixProcessLauncher launcher;
    const auto discarded = launcher.run(request);
    EXPECT_EQ(discarded.standardOutput, "out\n");
    EXPECT_EQ(discarded.standardError, "");

    request.captureStandardError = true;
    const auto captured = launcher.run(request);
    EXPECT_EQ(captured.standardOutput, "out\n");
    EXPECT_EQ(captured.standardError, "err\n");
}

TEST(PosixProcessLauncher, AChildThatClosesItsInputEarlyDoesNotHurtTheCaller) {
    // `exec 0<&-` closes the shell's standard input, the last reading end the child had. The
    // megabyte of input does not fit into the pipe's buffer, so the writer is bound to notice.
    auto request = shell("exec 0<&-; echo done");
    request.standardInput = patternedBytes(1 << 20, 3);
    const auto result = PosixProcessLauncher().run(request);
    // Still alive here: the write to the closed pipe raised no SIGPIPE.
    EXPECT_FALSE(result.standardInputDelivered);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{0}));
    EXPECT_EQ(result.standardOutput, "done\n");
    // A SIGPIPE that was blocked during the write would not kill the process but stay pending, and
    // strike when unblocked. This makes sure none was left behind.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(PosixProcessLauncher, AHangingChildIsTerminatedAtItsTimeOut) {
    // The grace period is long, but a child that obeys SIGTERM ends at once,
    // so it is never waited out.
    for (const auto timeout :
         {std::chrono::nanoseconds(20ms), std::chrono::nanoseconds(0), std::chrono::nanoseconds(-1s)}) {
        SCOPED_TRACE(timeout.count());
        SignalLog log;
        PosixProcessLauncher launcher({.terminationGracePeriod = ampleTime, .sendSignal = log.forwarding()});
        // exec turns the shell into the sleep, so the signal reaches the process that hangs and no
        // orphaned sleep remains. The output is not checked, because with a limit of zero or less
        // the child may be ended before its echo.
        const auto result = launcher.run(shell("echo started; exec sleep 30", {}, timeout));
        EXPECT_TRUE(result.timedOut);
        EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessSignaled{SIGTERM}));
        EXPECT_EQ(log.sent, std::vector<int>{SIGTERM});
        EXPECT_TRUE(isReaped(result.processIdentifier));
    }
}

TEST(PosixProcessLauncher, AChildThatIgnoresTerminationIsKilled) {
    ulvo::test::TempDir folder;
    const auto marker = folder / "ignoring";
    SignalLog log;
    PosixProcessLauncher launcher({.now = clockExpiringOnceExists(marker),
                                   .terminationGracePeriod = 20ms,
                                   .killWait = ampleTime,
                                   .sendSignal = log.forwarding()});
    // The order in the script matters: the trap is set before the marker appears, and the clock
    // jumps only on the marker, so SIGTERM cannot arrive while it would still kill. An ignored
    // signal stays ignored across exec, so the sleep withstands it too.
    const auto result = launcher.run(shell(R"(trap '' TERM; : > "$1"; echo ready; exec sleep 30)", {marker.string()}));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessSignaled{SIGKILL}));
    EXPECT_EQ(log.sent, (std::vector<int>{SIGTERM, SIGKILL}));
    EXPECT_EQ(result.standardOutput, "ready\n");
    EXPECT_TRUE(isReaped(result.processIdentifier));
}

TEST(PosixProcessLauncher, AChildEndingWithinTheGracePeriodIsNotKilledAndItsLastWordsAreKept) {
    ulvo::test::TempDir folder;
    const auto marker = folder / "ready";
    SignalLog log;
    PosixProcessLauncher launcher(
        {.now = clockExpiringOnceExists(marker), .terminationGracePeriod = ampleTime, .sendSignal = log.forwarding()});
    // A shell runs a trap only after its foreground command has ended, hence the loop of 10 ms
    // sleeps: the handler starts soon after SIGTERM. It exits with 7, so the child counts as
    // exited rather than signaled, and "bye" is written after the time-out has already struck.
    const auto result = launcher.run(shell(
        R"(trap 'echo bye; exit 7' TERM; : > "$1"; echo ready; while :; do sleep 0.01; done)", {marker.string()}));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{7}));
    EXPECT_EQ(log.sent, std::vector<int>{SIGTERM});
    EXPECT_EQ(result.standardOutput, "ready\nbye\n");
    EXPECT_TRUE(isReaped(result.processIdentifier));
}

TEST(PosixProcessLauncher, SignalsTheCallerIgnoresOrBlocksStillReachTheChild) {
    // A child inherits both ignored signals and the blocked mask, and keeps them across exec. If
    // the launcher passed them on, the sleep would be deaf to SIGTERM, and a SIGKILL would follow
    // in the log after the grace period.
    struct sigaction ignore {
    }, previousAction{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previousAction), 0);
    sigset_t terminate, previousMask;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    // Blocks the signal for this thread only, which is enough because run() is called on it.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &terminate, &previousMask), 0);

    SignalLog log;
    PosixProcessLauncher launcher({.terminationGracePeriod = ampleTime, .sendSignal = log.forwarding()});
    const auto result = launcher.run(shell("exec sleep 30", {}, 20ms));

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGTERM, &previousAction, nullptr);

    // Checked only after the old mask and handler are back, so a failure here leaves later tests
    // with normal signal handling.
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessSignaled{SIGTERM}));
    EXPECT_EQ(log.sent, std::vector<int>{SIGTERM});
}

TEST(PosixProcessLauncher, AChildThatOutlivesTheKillIsReapedInTheBackground) {
    // Stands in for a child stuck in the kernel, which even SIGKILL ends only
    // when its call returns: here the signals simply never arrive.
    std::vector<int> attempted;
    // Returning true claims that the signal was delivered. The launcher then goes through all its
    // stages in turn: 20 ms until the time-out, 20 ms of grace after SIGTERM, 20 ms of waiting
    // after SIGKILL, and it returns without a termination.
    PosixProcessLauncher launcher(
        {.terminationGracePeriod = 20ms, .killWait = 20ms, .sendSignal = [&](int, int signal) {
             attempted.push_back(signal);
             return true;
         }});
    const auto result = launcher.run(shell("exec sleep 30", {}, 20ms));
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.termination.has_value());
    EXPECT_EQ(attempted, (std::vector<int>{SIGTERM, SIGKILL}));
    ASSERT_GT(result.processIdentifier, 0);

    // The call returned without it, but the child is still owed a reaping.
    EXPECT_FALSE(isReaped(result.processIdentifier));
    // The process id cannot have been given to another process, because an unreaped child still
    // holds it. The kill has to come before the wait below, which would otherwise last as long as
    // the sleep.
    ASSERT_EQ(::kill(result.processIdentifier, SIGKILL), 0);
    PosixProcessLauncher::waitForAbandonedChildren();
    EXPECT_TRUE(isReaped(result.processIdentifier));
}

TEST(PosixProcessLauncher, AGrandchildHoldingTheOutputOpenDoesNotHoldUpTheResult) {
    // The background sleep inherits the shell's output, so the pipe reaches end of file only after
    // 3 s, although the shell exits at once. The result has to follow the child, not the pipe.
    const auto result = PosixProcessLauncher().run(shell("sleep 3 & echo hi"));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{0}));
    EXPECT_EQ(result.standardOutput, "hi\n");
}

TEST(PosixProcessLauncher, ReportsAnExecutableThatCannotBeStarted) {
    ulvo::test::TempDir folder;
    const auto notExecutable = folder / "plain-file";
    std::ofstream(notExecutable) << "#!/bin/sh\necho never\n";
    // The content is a valid script, so the missing execute bit is the only thing that keeps it
    // from starting. That holds for root as well, who also needs at least one execute bit.
    std::filesystem::permissions(notExecutable,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {folder / "missing", "No such file or directory"},
        {folder.path(), "Permission denied"},
        {notExecutable, "Permission denied"},
    };
    for (const auto& [executable, reason] : cases) {
        SCOPED_TRACE(executable);
        ProcessLaunchRequest request;
        request.executable = executable;
        // Input is supplied although no child will ever read it, so the failing start is tried
        // with an input waiting to be written.
        request.standardInput = "request";
        request.timeout = ampleTime;
        const auto result = PosixProcessLauncher().run(request);
        ASSERT_TRUE(result.launchError.has_value());
        EXPECT_NE(result.launchError->find(executable.string()), std::string::npos) << *result.launchError;
        EXPECT_NE(result.launchError->find(reason), std::string::npos) << *result.launchError;
        EXPECT_FALSE(result.termination.has_value());
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.processIdentifier, 0);
    }
}

TEST(PosixProcessLauncher, StartsThisProgramWhenNoExecutableIsGiven) {
    ProcessLaunchRequest request;
    // The second copy of this program only lists its tests. If it ran them, this one would start
    // yet another copy, and so on.
    request.arguments = {"--gtest_list_tests", "--gtest_filter=PosixProcessLauncher.StartsThisProgram*"};
    request.timeout = ampleTime;
    const auto result = PosixProcessLauncher().run(request);
    EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{0}));
    EXPECT_NE(result.standardOutput.find("StartsThisProgramWhenNoExecutableIsGiven"), std::string::npos)
        << result.standardOutput;
}

TEST(PosixProcessLauncher, ChildrenStartedAtOnceFromSeveralThreadsKeepTheirOwnPipes) {
    // A pipe end leaking into a sibling started at the same moment would keep
    // that sibling's input open, and its cat would never see end of file.
    constexpr int threads = 8;
    // Sized before the threads start, so each thread writes its own element and nothing is
    // reallocated under them; no lock is needed.
    std::vector<ProcessRunResult> results(threads);
    std::vector<std::string> inputs;
    for (int index = 0; index < threads; ++index)
        inputs.push_back(patternedBytes(256 * 1024, static_cast<unsigned>(index)));
    PosixProcessLauncher launcher;
    std::vector<std::thread> workers;
    for (int index = 0; index < threads; ++index) {
        // `index` is captured by value because the loop goes on changing it while the threads run.
        workers.emplace_back([&, index] {
            ProcessLaunchRequest request;
            request.executable = "/bin/cat";
            request.standardInput = inputs[static_cast<size_t>(index)];
            request.timeout = ampleTime;
            results[static_cast<size_t>(index)] = launcher.run(request);
        });
    }
    for (auto& worker : workers) worker.join();
    for (int index = 0; index < threads; ++index) {
        SCOPED_TRACE(index);
        const auto& result = results[static_cast<size_t>(index)];
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.termination, std::optional<ProcessTermination>(ProcessExited{0}));
        EXPECT_TRUE(result.standardOutput == inputs[static_cast<size_t>(index)]);
        EXPECT_TRUE(isReaped(result.processIdentifier));
    }
}

TEST(PosixProcessLauncher, LeavesNoDescriptorsBehind) {
    const size_t before = openDescriptorCount();
    PosixProcessLauncher launcher({.terminationGracePeriod = ampleTime});
    auto withInput = shell("cat; echo err >&2");
    withInput.standardInput = "input";
    withInput.captureStandardError = true;
    // Three ways through the launcher that could each leave descriptors open: a normal end with
    // all three streams in use, a child stopped at its time-out, and a program that never starts.
    launcher.run(withInput);
    launcher.run(shell("exec sleep 30", {}, 0ms));
    ProcessLaunchRequest missing;
    missing.executable = "/nonexistent/ulvo-helper";
    launcher.run(missing);
    EXPECT_EQ(openDescriptorCount(), before);
}

} // namespace
} // namespace ulvo::platform
