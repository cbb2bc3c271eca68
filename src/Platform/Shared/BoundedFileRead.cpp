#include "Platform/Shared/BoundedFileRead.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {

// A file that changes under every read is read this many times before the last read counts.
constexpr int regularFileReadAttempts = 3;

FileVersion fileVersionOf(const struct stat& status) {
    FileVersion version;
    version.device = static_cast<std::uint64_t>(status.st_dev);
    version.inode = static_cast<std::uint64_t>(status.st_ino);
    version.size = static_cast<std::int64_t>(status.st_size);
    version.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    version.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    version.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    version.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    return version;
}

RegularFileRead failedRead(int error) {
    RegularFileRead result;
    result.status = error == ENOENT ? RegularFileReadStatus::missing : RegularFileReadStatus::failed;
    result.error = error;
    return result;
}

// The status of a file that is there but is no regular file.
RegularFileRead notARegularFile(unsigned mode) {
    RegularFileRead result;
    result.status = S_ISDIR(mode) ? RegularFileReadStatus::folder : RegularFileReadStatus::notRegularFile;
    result.foundInstead = describeFileType(mode);
    return result;
}

// Reads the whole of the open regular file `descriptor`, at most `maximumBytes`; false (with
// errno set) when a read fails, `tooLarge` set when there is more.
bool readOpenFile(int descriptor, std::size_t maximumBytes, std::size_t sizeHint, std::string& bytes, bool& tooLarge) {
    // One byte more than allowed shows that there is more.
    const std::size_t capacity =
        maximumBytes < std::numeric_limits<std::size_t>::max() ? maximumBytes + 1 : maximumBytes;
    bytes.assign(std::max<std::size_t>(std::min(sizeHint, maximumBytes) + 1, 1), '\0');
    std::size_t length = 0;
    tooLarge = false;
    for (;;) {
        if (length == bytes.size()) {
            if (length > maximumBytes) {
                tooLarge = true;
                return true;
            }
            bytes.resize(std::min(bytes.size() * 2, capacity));
        }
        const ssize_t count =
            ::pread(descriptor, bytes.data() + length, bytes.size() - length, static_cast<off_t>(length));
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 0) break;
        length += static_cast<std::size_t>(count);
    }
    if (length > maximumBytes) {
        tooLarge = true;
        return true;
    }
    bytes.resize(length);
    return true;
}

} // namespace

OpenFile::OpenFile(OpenFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

OpenFile::~OpenFile() {
    // Only ever read through, so a failing close loses nothing.
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::string describeFileType(unsigned mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "something other than a file";
}

std::optional<FileVersion> fileVersionAt(const std::filesystem::path& path, int* error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    return fileVersionOf(status);
}

RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t maximumBytes, bool keepOpen) {
    // Looked at before it is opened: a device is never opened at all.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return failedRead(errno);
    if (!S_ISREG(before.st_mode)) return notARegularFile(before.st_mode);

    // Without blocking, in case a named pipe took the file's place since: opening one for reading
    // would wait for a writer. Reads of a regular file do not block either way.
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return failedRead(errno);
    OpenFile file(descriptor);

    RegularFileRead result;
    for (int attempt = 1;; ++attempt) {
        struct stat opened {};
        if (::fstat(descriptor, &opened) != 0) return failedRead(errno);
        if (!S_ISREG(opened.st_mode)) return notARegularFile(opened.st_mode);
        if (opened.st_size < 0 || static_cast<std::uint64_t>(opened.st_size) > maximumBytes) {
            result.status = RegularFileReadStatus::tooLarge;
            return result;
        }
        bool tooLarge = false;
        if (!readOpenFile(descriptor, maximumBytes, static_cast<std::size_t>(opened.st_size), result.bytes, tooLarge))
            return failedRead(errno);
        if (tooLarge) {
            // It grew while it was read.
            result.bytes.clear();
            result.status = RegularFileReadStatus::tooLarge;
            return result;
        }
        struct stat after {};
        if (::fstat(descriptor, &after) != 0) return failedRead(errno);
        const auto version = fileVersionOf(opened);
        if (version == fileVersionOf(after)) {
            result.version = version;
            break;
        }
        // Changed in place while it was read: the bytes may mix two versions.
        if (attempt == regularFileReadAttempts) {
            result.version = FileVersion{};
            break;
        }
    }
    result.status = RegularFileReadStatus::read;
    if (keepOpen) result.file = std::move(file);
    return result;
}

std::variant<std::string, int> readFileBounded(const std::filesystem::path& path, std::size_t maximumBytes,
                                               std::chrono::milliseconds timeout) {
    using ReadClock = std::chrono::steady_clock;
    const auto deadline = ReadClock::now() + std::max(timeout, std::chrono::milliseconds::zero());
    // Opening a pipe for reading would wait for a writer; without blocking it opens at once. The
    // descriptor stays non-blocking: one whose writer is still producing is waited for with poll,
    // never longer than the time left.
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return errno;
    }
    // A named pipe that no writer has opened reads as empty at once, which would make "nothing
    // wrote to it" look like "it is empty". So when a pipe gives nothing at its first read, a
    // writer is waited for within the time left: poll reports the pipe once there is data or a
    // writer has come and gone (then it is truly empty), and otherwise the wait runs out and says so.
    struct stat status {};
    const bool described = ::fstat(descriptor, &status) == 0;
    const bool isPipe = described && S_ISFIFO(status.st_mode);
    bool waitedForWriter = false;
    std::string bytes(maximumBytes, '\0');
    std::size_t total = 0;
    int failure = 0;
    while (total < maximumBytes) {
        const ssize_t count = ::read(descriptor, bytes.data() + total, maximumBytes - total);
        if (count > 0) {
            total += static_cast<std::size_t>(count);
            continue;
        }
        if (count == 0) {
            if (!isPipe || total > 0 || waitedForWriter) break;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ReadClock::now()).count();
            pollfd ready{descriptor, POLLIN, 0};
            const int polled =
                left <= 0 ? 0 : ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 0x7fffffff)));
            if (polled < 0) {
                if (errno == EINTR) continue;
                failure = errno;
                break;
            }
            if (polled == 0) {
                failure = ETIMEDOUT;
                break;
            }
            waitedForWriter = true;
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            failure = errno;
            break;
        }
        // Nothing there yet, and a writer may still send some.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ReadClock::now()).count();
        if (left <= 0) {
            failure = ETIMEDOUT;
            break;
        }
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 0x7fffffff)));
        if (polled < 0 && errno != EINTR) {
            failure = errno;
            break;
        }
        // Ready, hung up or interrupted: the next read says which; the time left decides the rest.
    }
    // Nothing was written through the descriptor, so a failing close loses nothing.
    ::close(descriptor);
    if (failure != 0) {
        return failure;
    }
    bytes.resize(total);
    return bytes;
}

std::string fileReadTimedOutReason(std::chrono::milliseconds timeout) {
    const auto tenths = (std::max(timeout.count(), std::chrono::milliseconds::rep{0}) + 50) / 100;
    std::string seconds = std::to_string(tenths / 10);
    if (tenths % 10 != 0) seconds += "." + std::to_string(tenths % 10);
    return "it gave no data in time: nothing more came from it within " + seconds +
           (seconds == "1" ? " second" : " seconds") + " (is it a named pipe that nothing writes to?)";
}

} // namespace ulvo::platform
