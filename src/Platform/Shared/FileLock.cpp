#include "Platform/Shared/FileLock.h"

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/PrivatePaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string describeErrno(const std::string& what, const std::filesystem::path& path) {
    return fileWriteFailureText(what, path, errno);
}

// The folder where the file system that holds `path` is mounted: the highest folder above it on
// the same device.
std::filesystem::path mountPointOf(const std::filesystem::path& path) {
    struct stat status {};
    auto current = path;
    if (::stat(current.c_str(), &status) != 0) return {};
    const dev_t device = status.st_dev;
    while (current.has_parent_path() && current.parent_path() != current) {
        const auto parent = current.parent_path();
        struct stat parentStatus {};
        if (::stat(parent.c_str(), &parentStatus) != 0 || parentStatus.st_dev != device) break;
        current = parent;
    }
    return current;
}

// Six letters or digits, for a temporary name nobody can guess ahead.
// Writes all of `bytes`, going on after an interrupted or short write; false with errno set when a
// write fails.
bool writeEveryFileByte(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

std::string temporaryNameSuffix() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr));
        for (std::size_t index = 0; index < sizeof random; ++index)
            random[index] = static_cast<unsigned char>(seed >> (index * 5));
    }
    std::string suffix;
    for (const auto byte : random) suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}
} // namespace

std::string fileWriteFailureText(const std::string& what, const std::filesystem::path& file, int error) {
    if (error == ENOSPC || error == EDQUOT) {
        const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        const auto mountPoint = mountPointOf(folder);
        const std::string disk = mountPoint.empty() ? "the disk that holds " + folder.string()
                                                    : "the disk mounted at " + mountPoint.string();
        return what + " " + file.string() + ": " + disk +
               (error == ENOSPC ? " is full (" : " has no room left in your quota (") + std::strerror(error) +
               "); free some space on it, then try again";
    }
    if (error == EACCES || error == EPERM) {
        // A new file, the temporary one or the lock, is made in the folder, and the folder's
        // permissions are what refuse it (a folder made read-only by chmod, say).
        const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        return what + " " + file.string() + ": " + std::strerror(error) + "; you may not write in its folder " +
               folder.string() + ": make it writable by you (chmod u+w " + shellQuoted(folder) + "), then try again";
    }
    return what + " " + file.string() + ": " + std::strerror(error);
}

std::string atomicWriteFailureText(AtomicWriteStep step, const std::filesystem::path& file, int error) {
    std::string text;
    switch (step) {
    case AtomicWriteStep::createTemporary: text = file.string() + "의 임시 파일을 만들지 못했습니다"; break;
    case AtomicWriteStep::write: text = file.string() + "에 쓰지 못했습니다"; break;
    case AtomicWriteStep::setMode: text = file.string() + "의 권한을 정하지 못했습니다"; break;
    case AtomicWriteStep::flush: text = file.string() + "을(를) 디스크에 기록하지 못했습니다"; break;
    case AtomicWriteStep::close: text = file.string() + "을(를) 닫지 못했습니다"; break;
    case AtomicWriteStep::replace: text = file.string() + "을(를) 새 내용으로 바꾸지 못했습니다"; break;
    case AtomicWriteStep::flushFolder: text = "폴더 " + file.string() + "을(를) 디스크에 기록하지 못했습니다"; break;
    }
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (error == ENOSPC || error == EDQUOT) {
        const auto mountPoint = mountPointOf(folder);
        const std::string disk =
            mountPoint.empty() ? folder.string() + "이(가) 있는 디스크" : mountPoint.string() + "에 마운트된 디스크";
        return text + ": " + disk +
               (error == ENOSPC ? "가 가득 찼습니다(" : "에서 쓸 수 있는 할당량이 남지 않았습니다(") +
               koreanErrorWords(error) + "). 그 디스크의 공간을 비운 뒤 다시 시도하세요";
    }
    if (error == EACCES || error == EPERM) {
        // A new file, the temporary one, is made in the folder, and the folder's permissions are
        // what refuse it (a folder made read-only by chmod, say).
        return text + ": " + koreanErrorWords(error) + ". 그 폴더 " + folder.string() +
               "에 쓸 권한이 없습니다: 직접 쓸 수 있게 바꾼(chmod u+w " + shellQuoted(folder) + ") 뒤 다시 시도하세요";
    }
    return text + ": " + koreanErrorWords(error);
}

namespace {

// The lock file, opened (made when missing) without blocking: whatever was put in its place,
// opening it must not wait. -1 with `error` set when it cannot be opened or is no regular file.
int openLockFile(const std::filesystem::path& lockPath, std::string* error) {
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        setError(error, describeErrno("cannot open lock file", lockPath));
        return -1;
    }
    // Only a regular file is a lock file of ours; a lock on a pipe or device would be shared with
    // whatever else uses it.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        setError(error, "cannot use the lock file " + lockPath.string() + ": it is " +
                            describeFileType(status.st_mode) + ", not a file; remove it and try again");
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<FileLock> FileLock::acquireWithin(const std::filesystem::path& lockPath, const LockWaitBound& bound,
                                                std::string_view holders, std::string* error) {
    const int fd = openLockFile(lockPath, error);
    if (fd < 0) return std::nullopt;
    auto locked = lockOpenFileWithin(fd, lockPath, bound, holders);
    if (locked.descriptor < 0) {
        setError(error, locked.problem);
        return std::nullopt;
    }
    return FileLock(locked.descriptor);
}

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockPath, std::string* error) {
    const int fd = openLockFile(lockPath, error);
    if (fd < 0) return std::nullopt;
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

ExclusiveLockTry tryExclusiveLock(int descriptor) {
    int rc;
    do {
        rc = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return ExclusiveLockTry::taken;
    return errno == EWOULDBLOCK ? ExclusiveLockTry::heldElsewhere : ExclusiveLockTry::failed;
}

void releaseLock(int descriptor) {
    ::flock(descriptor, LOCK_UN);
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

namespace {

// Where a write of writeFileAtomically stopped: the step, the file it names in each language's
// words (the English ones name the temporary file or the folder, as they always have) and why.
struct AtomicWriteStop {
    AtomicWriteStep step;
    const char* englishWhat;
    std::filesystem::path englishFile;
    std::filesystem::path file;
    int error;
};

std::optional<AtomicWriteStop> writeAtomicallyBeside(const std::filesystem::path& path, const std::string& bytes) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return AtomicWriteStop{AtomicWriteStep::createTemporary, "cannot create temporary file in", folder, path,
                               errno};
    auto fail = [&](AtomicWriteStep step, const char* what) {
        const int cause = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        return AtomicWriteStop{step, what, pattern, path, cause};
    };
    if (!writeEveryFileByte(fd, bytes)) return fail(AtomicWriteStep::write, "cannot write");
    if (::fchmod(fd, 0600) != 0) return fail(AtomicWriteStep::setMode, "cannot set mode of");
    if (::fsync(fd) != 0) return fail(AtomicWriteStep::flush, "cannot flush");
    if (::close(fd) != 0) {
        const int cause = errno;
        ::unlink(pattern.c_str());
        return AtomicWriteStop{AtomicWriteStep::close, "cannot close", pattern, path, cause};
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        const int cause = errno;
        ::unlink(pattern.c_str());
        return AtomicWriteStop{AtomicWriteStep::replace, "cannot replace", path, path, cause};
    }
    // The rename is only durable once the folder itself is flushed; a caller
    // told "saved" must be able to rely on it after a crash. File systems that
    // cannot flush a folder at all (EINVAL) keep their own guarantees.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return AtomicWriteStop{AtomicWriteStep::flushFolder, "cannot flush folder", folder, folder, errno};
    const int flushed = ::fsync(dirFd);
    const int flushError = errno;
    ::close(dirFd);
    if (flushed != 0 && flushError != EINVAL) {
        return AtomicWriteStop{AtomicWriteStep::flushFolder, "cannot flush folder", folder, folder, flushError};
    }
    return std::nullopt;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    const auto stop = writeAtomicallyBeside(path, bytes);
    if (!stop) return true;
    setError(error, fileWriteFailureText(stop->englishWhat, stop->englishFile, stop->error));
    return false;
}

bool writeChosenFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    const auto stop = writeAtomicallyBeside(path, bytes);
    if (!stop) return true;
    setError(error, atomicWriteFailureText(stop->step, stop->file, stop->error));
    return false;
}

bool writeFileAtomicallyIn(const PrivateFolder& folder, const std::string& name, const std::string& bytes,
                           std::string* error) {
    const int at = folder.descriptor();
    const auto path = folder.path() / name;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = "." + name + "." + temporaryNameSuffix();
        do {
            fd = ::openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) break;
    }
    const auto temporaryPath = folder.path() / temporary;
    if (fd < 0) {
        setError(error, atomicWriteFailureText(AtomicWriteStep::createTemporary, path, errno));
        return false;
    }
    auto fail = [&](AtomicWriteStep step) {
        const int cause = errno;
        ::close(fd);
        ::unlinkat(at, temporary.c_str(), 0);
        setError(error, atomicWriteFailureText(step, path, cause));
        return false;
    };
    if (!writeEveryFileByte(fd, bytes)) return fail(AtomicWriteStep::write);
    if (::fsync(fd) != 0) return fail(AtomicWriteStep::flush);
    if (::close(fd) != 0) {
        const int cause = errno;
        ::unlinkat(at, temporary.c_str(), 0);
        setError(error, atomicWriteFailureText(AtomicWriteStep::close, temporaryPath, cause));
        return false;
    }
    if (::renameat(at, temporary.c_str(), at, name.c_str()) != 0) {
        const int cause = errno;
        ::unlinkat(at, temporary.c_str(), 0);
        setError(error, atomicWriteFailureText(AtomicWriteStep::replace, path, cause));
        return false;
    }
    // Durable only once the folder is flushed; file systems that cannot flush a folder (EINVAL)
    // keep their own guarantees.
    if (::fsync(at) != 0 && errno != EINVAL) {
        setError(error, atomicWriteFailureText(AtomicWriteStep::flushFolder, folder.path(), errno));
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
