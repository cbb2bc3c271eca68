#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
// safety limit: work that waits for a writer on one of `pipes` fails the test instead of hanging
// the suite. The limit is a safety net, not a wait: work that is right returns at once. Once it
// has passed, `pipes` are opened for writing and closed again until the work ends, which releases
// a reader held in open(), so that the thread ends with the test.
template <typename T>
std::optional<T> resultWithoutHanging(std::function<T()> work, std::vector<std::filesystem::path> pipes) {
    const PendingResult<T> pending;
    std::thread worker([pending, work = std::move(work)] { pending.resolve(work()); });
    auto result = pending.waitFor(safety);
    if (result) {
        worker.join();
        return result;
    }
    while (!pending.isResolved()) {
        for (const auto& pipe : pipes) {
            // Succeeds only while a reader waits; closing it at once gives that reader the end of file.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
        std::this_thread::yield();
    }
    worker.join();
    return std::nullopt;
}

} // namespace ulvo::test
