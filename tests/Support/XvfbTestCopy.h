#pragma once

#include <optional>
#include <string>

#include "Support/RunCommand.h"

namespace ulvo::test {

// A test that needs a real X server comes in two halves, because the interface's platform is
// chosen once per process: the outer test starts a private Xvfb server and runs a copy of this
// test executable inside it, filtered to the inner test, with the inner test's own environment
// variable set to "1"; the inner test runs only in that copy.

// Whether this process is the copy that an outer test started inside its X server, told by
// `variable` being "1".
bool runsInsideXvfbCopy(const char* variable);

struct XvfbTestCopyRun {
    // Why the copy did not run: this process is the copy already, or Xvfb is missing or does not
    // come up. Nothing when it ran.
    std::optional<std::string> skipReason;
    CommandResult result;
};

// Starts a private Xvfb server whose first screen is `screen` (geometry and depth) and runs the
// test `testName` ("Suite.Case") in a copy of this executable inside it, with `variable` set to
// "1", the server as its display, Qt on xcb and no Wayland display.
XvfbTestCopyRun runTestInsideXvfbCopy(const char* variable, const std::string& testName,
                                      const std::string& screen = "640x480x24");

// Expects of the copy that it passed the one test it was started for: it exited with status 0,
// its report says one test passed, and none was skipped (each failure carries the copy's output).
void expectXvfbCopyPassedItsTest(const CommandResult& result);

} // namespace ulvo::test
