#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <vector>

namespace ulvo::test {

// A program left running while a test talks to it (an interface under Xvfb, say). Its standard
// output and error go to files in `outputFolder`; the environment is changed as runCommand does
// (applyChildEnvironment: an empty value removes a variable, and no session bus unless named).
// It runs in a process group of its own. Destroying it stops the program (SIGTERM, then SIGKILL
// after 5 s), waits for it and ends whatever of its group is left, so no test leaves anything
// running behind; a sanitizer report on its standard error then fails the test, whether or not
// the test looked at how the program ended.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& outputFolder);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it is still running (it has not exited and was not reaped).
    bool running();
    // Stops it (SIGTERM, then SIGKILL after 5 s) and returns its wait status.
    int stop();
    // Stops it (as stop()) and says whether it ended as a program of ours must when asked to:
    // exited with status 0, without a sanitizer report.
    ::testing::AssertionResult stopsCleanly();
    std::string standardError() const;
    // The first report a sanitizer (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer)
    // wrote to its standard error, from its first line; empty when there is none.
    std::string sanitizerReport() const;

private:
    // Ends what is left of its process group once it has been reaped.
    void endGroup();

    std::string program_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path errorPath_;
};

// The first sanitizer report in `text` (a program's standard error), from its first line and at
// most a few kilobytes of it; empty when there is none.
std::string sanitizerReportIn(const std::string& text);

} // namespace ulvo::test
