#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/PendingResult.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::test {

// Makes a named pipe at `path`; false when it cannot.
inline bool makeNamedPipe(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Whether `path` itself (not what a link points at) is a named pipe.
inline bool isNamedPipe(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Runs `work` on a thread and gives its result, or nothing when it has not returned within the
// safety limit; then `release` is called, again and again until the work ends, to free what holds
// it, so that the thread ends with the test. The limit is a safety net, not a wait: work that is
// right returns at once.
template <typename T>
std::optional<T> resultOrRelease(std::function<T()> work, std::function<void()> release) {
    const PendingResult<T> pending;
    std::thread worker([pending, work = std::move(work)] { pending.resolve(work()); });
    auto result = pending.waitFor(safety);
    if (result) {
        worker.join();
        return result;
    }
    while (!pending.isResolved()) {
        release();
        std::this_thread::yield();
    }
    worker.join();
    return std::nullopt;
}

// A named pipe whose writer stays open and writes nothing more than it is told: a reader finds no
// end of the data until the writer closes (release(), or the object's end).
class NamedPipeWithSilentWriter {
public:
    explicit NamedPipeWithSilentWriter(std::filesystem::path path) : path_(std::move(path)) {
        // Read and write: opening a named pipe so never waits, and the descriptor is a writer.
        if (makeNamedPipe(path_)) writer_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~NamedPipeWithSilentWriter() { release(); }
    NamedPipeWithSilentWriter(const NamedPipeWithSilentWriter&) = delete;
    NamedPipeWithSilentWriter& operator=(const NamedPipeWithSilentWriter&) = delete;

    bool ready() const { return writer_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // Puts `bytes` in the pipe, and the writer stays.
    bool write(const std::string& bytes) {
        return writer_ >= 0 && ::write(writer_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Closes the writer: a reader then reads to the end of what is there. The bytes go with the
    // last descriptor of the pipe, so release only once a reader has it open.
    void release() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    std::filesystem::path path_;
    int writer_ = -1;
};

// Runs `work` on a thread and gives its result, or nothing when it has not returned within the
// safety limit: work that waits for a writer on one of `pipes` fails the test instead of hanging
// the suite. The limit is a safety net, not a wait: work that is right returns at once. Once it
// has passed, `pipes` are opened for writing and closed again until the work ends, which releases
// a reader held in open(), so that the thread ends with the test.
template <typename T>
std::optional<T> resultWithoutHanging(std::function<T()> work, std::vector<std::filesystem::path> pipes) {
    return resultOrRelease<T>(std::move(work), [pipes = std::move(pipes)] {
        for (const auto& pipe : pipes) {
            // Succeeds only while a reader waits; closing it at once gives that reader the end of file.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
    });
}

} // namespace ulvo::test
