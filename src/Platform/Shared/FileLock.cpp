#include "Platform/Shared/FileLock.h"

#include "Platform/Shared/BoundedFileRead.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string describeErrno(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}
} // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockPath, std::string* error) {
    // Without blocking: whatever was put in the lock file's place, opening it must not wait.
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        setError(error, describeErrno("cannot open lock file", lockPath));
        return std::nullopt;
    }
    // Only a regular file is a lock file of ours; a lock on a pipe or device would be shared with
    // whatever else uses it.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        setError(error, "cannot use the lock file " + lockPath.string() + ": it is " +
                            describeFileType(status.st_mode) + ", not a file; remove it and try again");
        ::close(fd);
        return std::nullopt;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        setError(error, describeErrno("cannot lock", lockPath));
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) ::close(fd_);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, describeErrno("cannot create temporary file in", folder));
        return false;
    }
    auto fail = [&](const std::string& text) {
        ::close(fd);
        ::unlink(pattern.c_str());
        setError(error, text);
        return false;
    };
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(describeErrno("cannot write", pattern));
        }
        written += static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0600) != 0) return fail(describeErrno("cannot set mode of", pattern));
    if (::fsync(fd) != 0) return fail(describeErrno("cannot flush", pattern));
    if (::close(fd) != 0) {
        ::unlink(pattern.c_str());
        setError(error, describeErrno("cannot close", pattern));
        return false;
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        const std::string text = describeErrno("cannot replace", path);
        ::unlink(pattern.c_str());
        setError(error, text);
        return false;
    }
    // The rename is only durable once the folder itself is flushed; a caller
    // told "saved" must be able to rely on it after a crash. File systems that
    // cannot flush a folder at all (EINVAL) keep their own guarantees.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        setError(error, describeErrno("cannot flush folder", folder));
        return false;
    }
    const int flushed = ::fsync(dirFd);
    const int flushError = errno;
    ::close(dirFd);
    if (flushed != 0 && flushError != EINVAL) {
        errno = flushError;
        setError(error, describeErrno("cannot flush folder", folder));
        return false;
    }
    return true;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error) {
    auto read = readRegularFile(path, std::numeric_limits<std::size_t>::max());
    switch (read.status) {
    case RegularFileReadStatus::read: return std::move(read.bytes);
    case RegularFileReadStatus::folder:
    case RegularFileReadStatus::notRegularFile:
        setError(error, "cannot read " + path.string() + ": it is " + read.foundInstead + ", not a file");
        return std::nullopt;
    case RegularFileReadStatus::missing:
    case RegularFileReadStatus::failed:
    case RegularFileReadStatus::tooLarge: break;
    }
    setError(error,
             "cannot read " + path.string() + (read.error != 0 ? ": " + std::string(std::strerror(read.error)) : ""));
    return std::nullopt;
}

} // namespace ulvo::platform
