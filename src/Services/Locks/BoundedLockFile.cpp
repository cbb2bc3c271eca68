/*
 * Holds an exclusive claim on a lock file for as long as an object lives. fileName turns a storage
 * key into a file name, acquire opens the private folder and waits for the lock, and the object
 * returned owns the descriptor until it is moved from, released or destroyed.
 */
#include "Services/Locks/BoundedLockFile.h"

#include <utility>

#include <unistd.h>

#include "Models/UnicodeText.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/PrivatePaths.h"

namespace ulvo {
namespace {

constexpr std::size_t fileNameKeyScalarLimit = 96;

} // namespace

std::string BoundedLockFile::fileName(std::string_view prefix, std::string_view storageKey) {
    std::string name(prefix);
    std::size_t scalars = 0;
    unicode::forEachScalar(storageKey, [&](UChar32 scalar, std::string_view bytes) {
        if (scalars == fileNameKeyScalarLimit) {
            // Leaves only the callback; the remaining scalars are still visited but add nothing.
            return;
        }
        ++scalars;
        if (unicode::isLetterMarkOrNumber(scalar)) {
            name += bytes;
        } else {
            // Also keeps path separators out of the name. Keys can therefore meet: with one
            // prefix, "a/b" and "a_b" both give "a_b", and so share a lock.
            name += '_';
        }
    });
    return name + ".lock";
}

std::optional<BoundedLockFile> BoundedLockFile::acquire(const std::filesystem::path& path, const Clock& clock,
                                                        Sleeper& sleeper, double waitSeconds,
                                                        double pollIntervalSeconds, std::string* problem,
                                                        std::string_view holders) {
    // `problem` is optional and is written only on failure, so a caller's text survives a success.
    const auto fail = [&](std::string text) {
        if (problem != nullptr) {
            *problem = std::move(text);
        }
        return std::nullopt;
    };
    auto folder = platform::openPrivateFolder(path.parent_path());
    if (!folder.folder) {
        return fail(platform::privateLockFolderProblemText(*folder.problem, path));
    }
    auto locked = platform::lockPrivateFileWithin(*folder.folder, path.filename().string(),
                                                  {&clock, &sleeper, waitSeconds, pollIntervalSeconds}, holders);
    if (locked.descriptor < 0) {
        return fail(std::move(locked.problem));
    }
    return BoundedLockFile(locked.descriptor);
}

BoundedLockFile::BoundedLockFile(BoundedLockFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

BoundedLockFile& BoundedLockFile::operator=(BoundedLockFile&& other) noexcept {
    if (this != &other) {
        // Lets go of the lock held so far before taking over the other; the self-check keeps an
        // object from dropping its own lock.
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
        // Unlocking needs the descriptor still open, so it precedes the close. Setting -1
        // afterwards makes a repeated release do nothing, which the destructor relies on.
        platform::releaseLock(descriptor_);
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace ulvo
