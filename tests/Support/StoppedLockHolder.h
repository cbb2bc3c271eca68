#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace ulvo::test {

// A child process that takes the lock files' flocks, in the order given, and then stops itself, as
// another program stopped in the middle of its write does. Killed (and reaped) with the object.
class StoppedLockHolder {
public:
    explicit StoppedLockHolder(const std::vector<std::filesystem::path>& locks) {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& lock : locks) {
                const int descriptor = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
                if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) ::_exit(1);
            }
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        stopped_ = pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    explicit StoppedLockHolder(const std::filesystem::path& lock)
        : StoppedLockHolder(std::vector<std::filesystem::path>{lock}) {}
    ~StoppedLockHolder() { end(); }
    StoppedLockHolder(const StoppedLockHolder&) = delete;
    StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

    bool stopped() const { return stopped_; }
    pid_t pid() const { return pid_; }
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

} // namespace ulvo::test
