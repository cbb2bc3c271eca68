/*
 * Reruns one test in a child process on a private X server, handing back either a skip reason or
 * the child's result for the caller to check.
 */
#include "Support/XvfbTestCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Support/XvfbKeyboardServer.h"

namespace ulvo::test {

bool runsInsideXvfbCopy(const char* variable) {
    const char* inside = std::getenv(variable);
    return inside && std::string(inside) == "1";
}

XvfbTestCopyRun runTestInsideXvfbCopy(const char* variable, const std::string& testName, const std::string& screen) {
    XvfbTestCopyRun run;
    // Any value counts here, even an empty one, so a copy cannot start another copy.
    if (std::getenv(variable)) {
        run.skipReason = "already inside the server";
        return run;
    }
    std::string problem;
    const auto server = XvfbKeyboardServer::start(&problem, {}, screen);
    if (!server) {
        run.skipReason = "Xvfb is not available: " + problem;
        return run;
    }
    run.result = runCommand(
        {"/proc/self/exe", "--gtest_filter=" + testName},
        {{variable, "1"}, {"DISPLAY", server->display()}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}});
    return run;
}

void expectXvfbCopyPassedItsTest(const CommandResult& result) {
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    // A filter that matches no test also exits with 0 by default, so the status alone would not
    // show that the test ran.
    EXPECT_NE(result.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("SKIPPED"), std::string::npos) << result.standardOutput;
}

} // namespace ulvo::test
