/*
 * Starts a program in a forked child with its output sent to files, and later stops it, collects
 * its wait status and searches its standard error for a sanitizer report. The wait status is
 * collected once, by running() or stop(), and reaped_ records that; ending the process group and
 * judging how the program ended both depend on it.
 */
#include "Support/BackgroundProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"

namespace ulvo::test {

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& environment,
                                     const std::filesystem::path& outputFolder)
    : program_(argv.empty() ? std::string() : argv.front()), errorPath_(outputFolder / "background-stderr") {
    const auto outputPath = outputFolder / "background-stdout";
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child leaves through _exit, not exit, so it doesn't flush stream buffers or run exit
    // handlers copied from the test program.
    if (pid_ == 0) {
        // A process group of its own, so that whatever it starts ends with it.
        ::setpgid(0, 0);
        applyChildEnvironment(environment);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 126 means the files could not be opened and 127, further down, that execv failed.
        // The constructor reports neither; they show up in the wait status.
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // execv wants a null-terminated array of non-const pointers. The pointers refer to the
        // strings in argv, which must stay unchanged until the call.
        std::vector<char*> arguments;
        for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
}

BackgroundProcess::~BackgroundProcess() {
    // Stopping comes first, because a leak report is written only as the program exits.
    stop();
    if (const auto report = sanitizerReport(); !report.empty())
        ADD_FAILURE() << program_ << " (pid " << pid_ << ") ended with a sanitizer report:\n" << report;
}

bool BackgroundProcess::running() {
    if (reaped_) return false;
    // With WNOHANG this returns 0 while the program runs and its pid once it has ended. That call
    // also collects the status, after which the pid may be reused, so reaped_ prevents another
    // wait.
    const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) reaped_ = true;
    return !reaped_;
}

int BackgroundProcess::stop() {
    // Also the path of a repeated stop(), as when the destructor follows stopsCleanly(): the
    // stored status is returned again.
    if (!running()) {
        endGroup();
        return status_;
    }
    ::kill(pid_, SIGTERM);
    // A sanitized program also looks for leaks through its whole heap as it exits.
    const auto limit = std::chrono::steady_clock::now() + boundForThisBuild(std::chrono::seconds(5));
    while (running()) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid_, SIGKILL);
            // SIGKILL can't be caught, so a blocking wait is fine here; it is repeated only when a
            // signal interrupts it.
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    endGroup();
    return status_;
}

void BackgroundProcess::endGroup() {
    // What it started and left behind (a helper, a bus it launched, a service a bus started for
    // it) would outlive the test: once the program itself has ended, its group goes too.
    if (pid_ > 0 && reaped_) ::kill(-pid_, SIGKILL);
}

::testing::AssertionResult BackgroundProcess::stopsCleanly() {
    const int status = stop();
    // Looked at before the exit status, so that the failure shows the report itself and not merely
    // the status it led to.
    const auto report = sanitizerReport();
    if (!report.empty())
        return ::testing::AssertionFailure() << program_ << " ended with a sanitizer report:\n" << report;
    // A program that doesn't handle SIGTERM is ended by it and fails here with signal 15, even if
    // it ran well until then.
    if (!WIFEXITED(status))
        return ::testing::AssertionFailure()
               << program_ << " was ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1)
               << " instead of exiting when asked to\n"
               << standardError();
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << program_ << " exited with status " << WEXITSTATUS(status) << "\n"
                                             << standardError();
    return ::testing::AssertionSuccess();
}

std::string BackgroundProcess::sanitizerReport() const {
    return sanitizerReportIn(standardError());
}

std::string sanitizerReportIn(const std::string& text) {
    // What each sanitizer's report begins with: AddressSanitizer's and LeakSanitizer's error line
    // (a crash inside them included), UndefinedBehaviorSanitizer's "file:line:column: runtime error:".
    std::size_t first = std::string::npos;
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "AddressSanitizer:DEADLYSIGNAL",
                               "LeakSanitizer has encountered a fatal error", "runtime error: "}) {
        // npos is the largest size_t, so a marker that is absent never wins the minimum and the
        // earliest one found remains.
        first = std::min(first, text.find(marker));
    }
    if (first == std::string::npos) return {};
    // Goes back to the start of the marker's line to keep the file and position before it. In
    // "ok\nx.cpp:3:5: runtime error: bad" the marker is at 14 and the line break at 2, so the
    // report starts at 3.
    const auto lineStart = text.rfind('\n', first);
    const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
    return text.substr(start, 8000);
}

std::string BackgroundProcess::standardError() const {
    // Reads the file from its beginning on every call, so while the program runs this gives what
    // it has written so far. A file that can't be opened gives an empty string.
    std::ifstream in(errorPath_, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace ulvo::test
