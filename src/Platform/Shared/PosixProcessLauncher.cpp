#include "Platform/Shared/PosixProcessLauncher.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <system_error>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace ulvo::platform {

namespace {

using LaunchClock = std::chrono::steady_clock;

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

std::string describeErrno(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Both ends close-on-exec and numbered above the standard descriptors, so
// that duplicating an end onto 0, 1 or 2 in the child always yields a fresh,
// inheritable descriptor and nothing else leaks into any child.
int moveAboveStandardDescriptors(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd, std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = describeErrno("Cannot create a pipe", errno);
        return false;
    }
    readEnd.reset(moveAboveStandardDescriptors(fds[0]));
    const int readError = errno;
    writeEnd.reset(moveAboveStandardDescriptors(fds[1]));
    if (!readEnd.isOpen() || !writeEnd.isOpen()) {
        error = describeErrno("Cannot create a pipe", readEnd.isOpen() ? errno : readError);
        readEnd.reset();
        writeEnd.reset();
        return false;
    }
    return true;
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end this
// process. The signal is blocked around the write and, if the write raised it,
// taken off the pending set again.
ssize_t writeWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipeOnly, previous, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    sigemptyset(&pending);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    ssize_t written;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    const int saved = errno;

    if (written < 0 && saved == EPIPE && !alreadyPending) {
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return written;
}

// Children whose end the launcher could not wait for; each one is reaped by a
// thread of its own as soon as it ends.
struct AbandonedChildren {
    std::mutex mutex;
    std::condition_variable allReaped;
    int count = 0;
};

AbandonedChildren& abandonedChildren() {
    static AbandonedChildren children;
    return children;
}

void reapBlocking(pid_t pid, int* status) {
    int ignored = 0;
    while (::waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

void abandonToBackgroundReaper(pid_t pid) {
    auto& children = abandonedChildren();
    {
        std::lock_guard lock(children.mutex);
        ++children.count;
    }
    auto reap = [pid] {
        reapBlocking(pid, nullptr);
        auto& children = abandonedChildren();
        std::lock_guard lock(children.mutex);
        --children.count;
        children.allReaped.notify_all();
    };
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        // No thread to spare: reaping here may block, but leaving a zombie
        // behind is not an option.
        reap();
    }
}

std::chrono::nanoseconds nonNegative(std::chrono::nanoseconds duration) {
    return std::max(duration, std::chrono::nanoseconds::zero());
}

// The pipes to one child and what has gone through them.
struct ChildPipes {
    UniqueFd input;
    UniqueFd output;
    UniqueFd error;
    const std::string* inputBytes = nullptr;
    size_t inputOffset = 0;
    bool inputDelivered = false;
    std::string outputBytes;
    std::string errorBytes;

    void writeInput() {
        while (input.isOpen() && inputOffset < inputBytes->size()) {
            const size_t chunk = std::min<size_t>(inputBytes->size() - inputOffset, 65536);
            const ssize_t written = writeWithoutSigpipe(input.get(), inputBytes->data() + inputOffset, chunk);
            if (written < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                // The child closed its input or ended: it takes no more.
                input.reset();
                return;
            }
            inputOffset += static_cast<size_t>(written);
        }
        if (input.isOpen() && inputOffset == inputBytes->size()) {
            input.reset();
            inputDelivered = true;
        }
    }

    // Reads what is there, but at most a bounded amount per call, so that a
    // child writing without pause cannot keep the caller from looking at the
    // clock.
    static void readAvailable(UniqueFd& fd, std::string& bytes) {
        char buffer[65536];
        for (int chunk = 0; chunk < 64 && fd.isOpen(); ++chunk) {
            const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
            if (count > 0) {
                bytes.append(buffer, static_cast<size_t>(count));
                continue;
            }
            if (count < 0 && errno == EINTR) continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            fd.reset(); // end of file, or an error that ends the stream
        }
    }
};

enum class WaitOutcome { childEnded, deadlinePassed };

// Feeds the input and collects the output until the child ends or the
// deadline passes, whichever comes first.
WaitOutcome pumpUntil(ChildPipes& pipes, int pidfd, LaunchClock::time_point deadline,
                      const PosixProcessLauncher::MonotonicClock& now) {
    for (;;) {
        const auto remaining = deadline - now();
        if (remaining <= LaunchClock::duration::zero()) return WaitOutcome::deadlinePassed;
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
        const int timeout = static_cast<int>(std::min<decltype(milliseconds)>(milliseconds, INT_MAX));

        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {pidfd, POLLIN, 0};
        const auto watch = [&](const UniqueFd& fd, short events) -> pollfd* {
            if (!fd.isOpen()) return nullptr;
            fds[count] = {fd.get(), events, 0};
            return &fds[count++];
        };
        const pollfd* input = watch(pipes.input, POLLOUT);
        const pollfd* output = watch(pipes.output, POLLIN);
        const pollfd* error = watch(pipes.error, POLLIN);

        const int ready = ::poll(fds, count, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Without poll the child cannot be watched; stop it like one that
            // ran out of time rather than wait without bound.
            return WaitOutcome::deadlinePassed;
        }
        if (ready == 0) return WaitOutcome::deadlinePassed;
        if (input && input->revents != 0) pipes.writeInput();
        if (output && output->revents != 0) ChildPipes::readAvailable(pipes.output, pipes.outputBytes);
        if (error && error->revents != 0) ChildPipes::readAvailable(pipes.error, pipes.errorBytes);
        if (fds[0].revents != 0) return WaitOutcome::childEnded;
    }
}

ProcessTermination terminationFromStatus(int status) {
    if (WIFSIGNALED(status)) return ProcessSignaled{WTERMSIG(status)};
    return ProcessExited{WIFEXITED(status) ? WEXITSTATUS(status) : status};
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool actionsReady = false;
    bool attributesReady = false;

    SpawnSetup() = default;
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        if (actionsReady) posix_spawn_file_actions_destroy(&actions);
        if (attributesReady) posix_spawnattr_destroy(&attributes);
    }
};

// 0 on success, else an errno value.
int prepareSpawn(SpawnSetup& setup, int inputRead, int outputWrite, int errorWrite) {
    if (int rc = posix_spawn_file_actions_init(&setup.actions); rc != 0) return rc;
    setup.actionsReady = true;
    if (int rc = posix_spawn_file_actions_adddup2(&setup.actions, inputRead, STDIN_FILENO); rc != 0) return rc;
    if (int rc = posix_spawn_file_actions_adddup2(&setup.actions, outputWrite, STDOUT_FILENO); rc != 0) return rc;
    if (errorWrite >= 0) {
        if (int rc = posix_spawn_file_actions_adddup2(&setup.actions, errorWrite, STDERR_FILENO); rc != 0) return rc;
    } else if (int rc = posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
               rc != 0) {
        return rc;
    }

    if (int rc = posix_spawnattr_init(&setup.attributes); rc != 0) return rc;
    setup.attributesReady = true;
    // The child starts with no blocked signals and default dispositions,
    // whatever this process blocks or ignores (a caller ignoring SIGPIPE or
    // SIGTERM must not make the child immune to them).
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal = 1; signal < 32; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) sigaddset(&defaults, signal);
    }
    if (int rc = posix_spawnattr_setsigmask(&setup.attributes, &none); rc != 0) return rc;
    if (int rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults); rc != 0) return rc;
    return posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

} // namespace

bool PosixProcessLauncher::sendSignalThroughPidfd(int pidfd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

void PosixProcessLauncher::waitForAbandonedChildren() {
    auto& children = abandonedChildren();
    std::unique_lock lock(children.mutex);
    children.allReaped.wait(lock, [&] { return children.count == 0; });
}

ProcessRunResult PosixProcessLauncher::run(const ProcessLaunchRequest& request) {
    ProcessRunResult result;
    const std::filesystem::path executable = request.executable.value_or("/proc/self/exe");

    ChildPipes pipes;
    UniqueFd inputRead, outputWrite, errorWrite;
    std::string pipeError;
    if (!makePipe(inputRead, pipes.input, pipeError) || !makePipe(pipes.output, outputWrite, pipeError) ||
        (request.captureStandardError && !makePipe(pipes.error, errorWrite, pipeError))) {
        result.launchError = pipeError;
        return result;
    }

    SpawnSetup setup;
    if (int rc = prepareSpawn(setup, inputRead.get(), outputWrite.get(), errorWrite.get()); rc != 0) {
        result.launchError = describeErrno("Cannot prepare to start " + executable.string(), rc);
        return result;
    }
    std::vector<std::string> argumentStorage;
    argumentStorage.reserve(request.arguments.size() + 1);
    argumentStorage.push_back(executable.string());
    argumentStorage.insert(argumentStorage.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argumentStorage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (int rc = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
        rc != 0) {
        result.launchError = describeErrno("Cannot start " + executable.string(), rc);
        return result;
    }
    result.processIdentifier = pid;
    // The child holds its own copies now; the parent keeps only its ends, so
    // that end of file and a closed reader are seen.
    inputRead.reset();
    outputWrite.reset();
    errorWrite.reset();

    // The child is not reaped before this point, so its number cannot have
    // been reused yet and the pidfd names exactly this child.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!pidfd.isOpen()) {
        const int saved = errno;
        ::kill(pid, SIGKILL); // still our unreaped child, so the number is still its own
        abandonToBackgroundReaper(pid);
        result.launchError = describeErrno("Cannot watch the child process " + executable.string(), saved);
        return result;
    }

    pipes.inputBytes = &request.standardInput;
    const bool nonBlocking = setNonBlocking(pipes.input.get()) && setNonBlocking(pipes.output.get()) &&
                             (!pipes.error.isOpen() || setNonBlocking(pipes.error.get()));
    if (!nonBlocking) {
        const int saved = errno;
        configuration_.sendSignal(pidfd.get(), SIGKILL);
        abandonToBackgroundReaper(pid);
        result.launchError = describeErrno("Cannot watch the child process " + executable.string(), saved);
        return result;
    }
    pipes.writeInput(); // closes the input at once when there is nothing to send

    const auto& now = configuration_.now;
    auto outcome = pumpUntil(pipes, pidfd.get(), now() + nonNegative(request.timeout), now);
    if (outcome == WaitOutcome::deadlinePassed) {
        result.timedOut = true;
        configuration_.sendSignal(pidfd.get(), SIGTERM);
        outcome = pumpUntil(pipes, pidfd.get(), now() + nonNegative(configuration_.terminationGracePeriod), now);
        if (outcome == WaitOutcome::deadlinePassed) {
            configuration_.sendSignal(pidfd.get(), SIGKILL);
            outcome = pumpUntil(pipes, pidfd.get(), now() + nonNegative(configuration_.killWait), now);
        }
    }

    if (outcome == WaitOutcome::childEnded) {
        // What the child wrote before it ended is in the pipes now; a
        // grandchild that inherited them may keep them open, so read only
        // what is there instead of waiting for end of file.
        ChildPipes::readAvailable(pipes.output, pipes.outputBytes);
        ChildPipes::readAvailable(pipes.error, pipes.errorBytes);
        int status = 0;
        int rc;
        do {
            rc = ::waitpid(pid, &status, 0);
        } while (rc < 0 && errno == EINTR);
        if (rc == pid) result.termination = terminationFromStatus(status);
    } else {
        abandonToBackgroundReaper(pid);
    }

    result.standardInputDelivered = pipes.inputDelivered;
    result.standardOutput = std::move(pipes.outputBytes);
    result.standardError = std::move(pipes.errorBytes);
    return result;
}

} // namespace ulvo::platform
