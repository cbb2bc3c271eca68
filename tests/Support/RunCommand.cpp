/*
 * Runs a program in a forked child and collects its exit status and output. Standard input, output
 * and error are files in a temporary folder rather than pipes, so a large input or output cannot
 * block either side. The parent waits without a time limit and reads the files once the child has
 * ended.
 */
#include "Support/RunCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/BackgroundProcess.h"
#include "Support/TempDir.h"

namespace ulvo::test {

namespace {
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
} // namespace

void applyChildEnvironment(const std::map<std::string, std::string>& environment) {
    // Naming the variable with an empty value skips this default, and the loop below then removes
    // it.
    if (!environment.contains("DBUS_SESSION_BUS_ADDRESS")) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    for (const auto& [name, value] : environment) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

std::string leakOptionsWithoutThreadStorage() {
    const char* inherited = std::getenv("LSAN_OPTIONS");
    const std::string options = inherited ? inherited : "";
    // Appended last because the sanitizer lets a later option override an earlier one:
    // "verbosity=1" becomes "verbosity=1:use_tls=0".
    return options.empty() ? "use_tls=0" : options + ":use_tls=0";
}

std::string addressOptionsWithFullAllocationStacks() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    const std::string options = inherited ? inherited : "";
    return options.empty() ? "fast_unwind_on_malloc=0" : options + ":fast_unwind_on_malloc=0";
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                         const std::string& input) {
    TempDir dir;
    const auto inPath = dir / "stdin", outPath = dir / "stdout", errPath = dir / "stderr";
    { std::ofstream(inPath, std::ios::binary) << input; }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        applyChildEnvironment(environment);
        int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves the exit handlers and buffered output copied from the test process alone.
        // 126 means the files could not be opened, 127 that execv failed.
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execv needs the closing null and does not search PATH, so argv must start with a path.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    CommandResult result;
    // An exit with 3 gives 3; death by a signal gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardOutput = slurp(outPath);
    result.standardError = slurp(errPath);
    // Whatever the caller expects of the status, a sanitizer's report is a fault of the program.
    if (const auto report = sanitizerReportIn(result.standardError); !report.empty())
        ADD_FAILURE() << argv.front() << " ended with a sanitizer report:\n" << report;
    // ADD_FAILURE does not end the test, so the caller still gets the result.
    return result;
}

} // namespace ulvo::test
