/*
 * Checks the layer that sorts a launcher's raw result into three outcomes: exited, timed out or
 * launch failed. A fake launcher records each request and returns a prepared result, so no child
 * is started. The first test looks at what the launcher is asked for, the second at which outcome
 * wins when several signs of failure are set together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Services/DDC/Transport/HardTimeoutProcessRunner.h"
#include "Support/Fakes/FakeProcessLauncher.h"

namespace ulvo {
namespace {

using namespace std::chrono_literals;
using test::FakeProcessLauncher;

TEST(HardTimeoutProcessRunner, AsksTheLauncherForExactlyThisChild) {
    auto launcher = std::make_shared<FakeProcessLauncher>();
    const HardTimeoutProcessRunner runner(launcher);
    runner.run("/opt/ulvo/ulvo", {"ddc-transport-helper"}, R"({"displayID":2})", 3s);
    runner.run("/opt/ulvo/ulvo", {}, "", -1s);

    ASSERT_EQ(launcher->requests.size(), 2u);
    const auto& first = launcher->requests[0];
    EXPECT_EQ(first.executable, std::filesystem::path("/opt/ulvo/ulvo"));
    EXPECT_EQ(first.arguments, std::vector<std::string>{"ddc-transport-helper"});
    EXPECT_EQ(first.standardInput, R"({"displayID":2})");
    EXPECT_EQ(first.timeout, std::chrono::nanoseconds(3s));
    // The outcomes carry standard output only, so standard error is not asked for.
    EXPECT_FALSE(first.captureStandardError);
    // A negative time-out is no time at all, never "no limit".
    EXPECT_EQ(launcher->requests[1].timeout, std::chrono::nanoseconds::zero());
}

TEST(HardTimeoutProcessRunner, ReportsHowTheChildEnded) {
    const auto withTermination = [](platform::ProcessTermination termination, std::string output) {
        auto result = FakeProcessLauncher::exited(0, std::move(output));
        result.termination = termination;
        return result;
    };
    const auto launchError = [] {
        platform::ProcessRunResult result;
        result.launchError = "Cannot start /opt/ulvo/ulvo: No such file or directory";
        return result;
    };
    // Sets several fields together: the time-out flag, signal 15 and some output. The time-out
    // must win over the signal and over undelivered input, and the partial output is dropped.
    const auto timedOut = [](bool inputDelivered) {
        platform::ProcessRunResult result;
        result.timedOut = true;
        result.termination = platform::ProcessSignaled{15};
        result.standardInputDelivered = inputDelivered;
        result.standardOutput = "partial";
        return result;
    };
    // The child exits with 0 and has written output, but that output may answer only part of the
    // input, so the run counts as failed.
    const auto inputRefused = [] {
        auto result = FakeProcessLauncher::exited(0, "{}");
        result.standardInputDelivered = false;
        return result;
    };
    // With no termination there is neither an exit code nor a signal to report, whatever the
    // output says.
    const auto endNotSeen = [] {
        auto result = FakeProcessLauncher::exited(0, "{}");
        result.termination.reset();
        return result;
    };

    struct Case {
        const char* name;
        platform::ProcessRunResult launched;
        HardTimeoutProcessResult expected;
    };
    // A signal number shares its field with the exit code, and the third member tells them apart:
    // {11, "x", true} is signal 11, not exit 11.
    const Case cases[] = {
        {"exit 0 with output", FakeProcessLauncher::exited(0, "reply"), HardTimeoutProcessExited{0, "reply"}},
        {"exit 0 without output", FakeProcessLauncher::exited(0, ""), HardTimeoutProcessExited{0, ""}},
        {"exit 64", FakeProcessLauncher::exited(64, ""), HardTimeoutProcessExited{64, ""}},
        {"killed by a signal of its own", withTermination(platform::ProcessSignaled{11}, "x"),
         HardTimeoutProcessExited{11, "x", true}},
        {"not started", launchError(),
         HardTimeoutProcessLaunchFailed{"Cannot start /opt/ulvo/ulvo: No such file or directory"}},
        {"outlived its time", timedOut(true), HardTimeoutProcessTimedOut{}},
        {"outlived its time before taking its input", timedOut(false), HardTimeoutProcessTimedOut{}},
        {"did not take its input", inputRefused(),
         HardTimeoutProcessLaunchFailed{"The child process did not take its whole input."}},
        {"end not seen", endNotSeen(), HardTimeoutProcessLaunchFailed{"The end of the child process was not seen."}},
    };
    for (const auto& c : cases) {
        auto launcher = std::make_shared<FakeProcessLauncher>();
        launcher->result = c.launched;
        EXPECT_EQ(HardTimeoutProcessRunner(launcher).run("/opt/ulvo/ulvo", {}, "", 3s), c.expected) << c.name;
    }
}

} // namespace
} // namespace ulvo
