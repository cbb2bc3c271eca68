#include "Services/Locks/BoundedLockFile.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Models/UnicodeText.h"

namespace ulvo {
namespace {

void closeDescriptor(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

constexpr std::size_t fileNameKeyScalarLimit = 96;

} // namespace

std::string BoundedLockFile::fileName(std::string_view prefix, std::string_view storageKey) {
    std::string name(prefix);
    std::size_t scalars = 0;
    unicode::forEachScalar(storageKey, [&](UChar32 scalar, std::string_view bytes) {
        if (scalars == fileNameKeyScalarLimit) {
            return;
        }
        ++scalars;
        if (unicode::isLetterMarkOrNumber(scalar)) {
            name += bytes;
        } else {
            name += '_';
        }
    });
    return name + ".lock";
}

std::optional<BoundedLockFile> BoundedLockFile::acquire(const std::filesystem::path& path, const Clock& clock,
                                                        Sleeper& sleeper, double waitSeconds,
                                                        double pollIntervalSeconds) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return std::nullopt;
    }
    // A directory, device or pipe planted under the name is no lock file of ours.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        closeDescriptor(descriptor);
        return std::nullopt;
    }
    const auto deadline = deadlineAfter(clock.monotonicNow(), waitSeconds);
    while (true) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return BoundedLockFile(descriptor);
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK || clock.monotonicNow() >= deadline) {
            closeDescriptor(descriptor);
            return std::nullopt;
        }
        sleeper.sleep(pollIntervalSeconds);
    }
}

BoundedLockFile::BoundedLockFile(BoundedLockFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

BoundedLockFile& BoundedLockFile::operator=(BoundedLockFile&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

BoundedLockFile::~BoundedLockFile() {
    release();
}

void BoundedLockFile::release() noexcept {
    if (descriptor_ >= 0) {
        ::flock(descriptor_, LOCK_UN);
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace ulvo
