/*
 * Holds an exclusive flock on a file for as long as the owning object lives. acquire opens and
 * checks the file, then polls for the lock until a deadline; on success the descriptor passes to
 * the object, and moves leave -1 behind so that it is released once.
 */
#include "Services/Preferences/PreferencesLockFile.h"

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

std::string PreferencesLockFile::fileName(std::string_view prefix, std::string_view storageKey) {
    std::string name(prefix);
    std::size_t scalars = 0;
    unicode::forEachScalar(storageKey, [&](UChar32 scalar, std::string_view bytes) {
        if (scalars == fileNameKeyScalarLimit) {
            return;
        }
        ++scalars;
        // Separators become underscores, so a key cannot add a folder to the path: prefix "p-"
        // with key "a/b" gives "p-a_b.lock".
        if (unicode::isLetterMarkOrNumber(scalar)) {
            name += bytes;
        } else {
            name += '_';
        }
    });
    return name + ".lock";
}

std::optional<PreferencesLockFile> PreferencesLockFile::acquire(const std::filesystem::path& path, const Clock& clock,
                                                                Sleeper& sleeper, double waitSeconds,
                                                                double pollIntervalSeconds) {
    // O_NOFOLLOW refuses a symbolic link under the name, and O_CLOEXEC keeps a program started
    // meanwhile from inheriting the descriptor and with it the lock.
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
        // The attempt comes before the deadline check, so a wait of zero still tries once.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return PreferencesLockFile(descriptor);
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // Waiting helps only while another holder has the lock; other errors end at once. With a
        // wait of 1 s and polls of 0.4 s, attempts fall at about 0, 0.4, 0.8 and 1.2 s.
        if (error != EWOULDBLOCK || clock.monotonicNow() >= deadline) {
            closeDescriptor(descriptor);
            return std::nullopt;
        }
        sleeper.sleep(pollIntervalSeconds);
    }
}

PreferencesLockFile::PreferencesLockFile(PreferencesLockFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

PreferencesLockFile& PreferencesLockFile::operator=(PreferencesLockFile&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up first, or its descriptor would be lost.
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

PreferencesLockFile::~PreferencesLockFile() {
    release();
}

// The file itself stays: were it deleted, a waiter could lock the old file while a newcomer locks
// a new one.
void PreferencesLockFile::release() noexcept {
    if (descriptor_ >= 0) {
        ::flock(descriptor_, LOCK_UN);
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace ulvo
