#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ulvo::test {

// A program left running while a test talks to it (an interface under Xvfb, say). Its standard
// output and error go to files in `outputFolder`; the environment is changed as runCommand does
// (an empty value removes a variable). Destroying it stops the program (SIGTERM, then SIGKILL
// after 5 s) and waits for it, so no test leaves one behind.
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
    std::string standardError() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path errorPath_;
};

} // namespace ulvo::test
