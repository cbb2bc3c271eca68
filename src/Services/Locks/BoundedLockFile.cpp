#include "Services/Locks/BoundedLockFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Models/UnicodeText.h"
#include "Platform/Shared/PrivatePaths.h"

namespace ulvo {
namespace {

void closeDescriptor(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

constexpr std::size_t fileNameKeyScalarLimit = 96;

using LockPathFault = platform::PrivatePathProblem::Fault;

// "5 seconds", "0.5 seconds", "1 second".
std::string lockWaitText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return std::string(text) + (seconds == 1 ? " second" : " seconds");
}

// What is wrong with the folder that holds the lock file `lockPath`, and what to do.
std::string lockFolderProblemText(const platform::PrivatePathProblem& problem, const std::filesystem::path& lockPath) {
    const auto folder = problem.path.string();
    const auto quoted = platform::shellQuoted(problem.path);
    const std::string subject = "Cannot use the lock file " + lockPath.string() + ": ";
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
        return "Cannot create the folder " + folder + " for the lock file " + lockPath.string() + ": " +
               std::strerror(problem.error) + ". Check that you may write to " + problem.path.parent_path().string() +
               ", then try again.";
    case LockPathFault::cannotOpen:
        return subject + "its folder " + folder + " cannot be opened: " + std::strerror(problem.error) + ".";
    case LockPathFault::symbolicLink:
        if (problem.owner == ::geteuid()) {
            return subject + "its folder " + folder +
                   " is a symbolic link, and the lock is kept only in a folder itself. Put the folder in the link's "
                   "place, then try again.";
        }
        return subject + "its folder " + folder + " is a symbolic link that belongs to " +
               platform::userDescription(problem.owner) +
               ", not to you, so that user chooses where the lock is kept. Have the link removed (by its owner or "
               "root: rm " +
               quoted + "), then try again.";
    case LockPathFault::wrongKind:
        return subject + folder + " is " + problem.foundInstead + ", not a folder. Move it out of the way (mv " +
               quoted + " " + platform::shellQuoted(problem.path.string() + ".moved") + "), then try again.";
    case LockPathFault::foreignOwner:
        return subject + "its folder " + folder + " belongs to " + platform::userDescription(problem.owner) +
               ", not to you (" + platform::userDescription(::geteuid()) +
               "), so that user could hold or remove the lock. Have it given to you (by root: chown -R " +
               platform::userNameForCommands(::geteuid()) + " " + quoted + "), then try again.";
    case LockPathFault::openToOthers:
        return subject + "its folder " + folder + " is open to other users (mode " +
               platform::permissionText(problem.mode) +
               "), so they could hold or remove the lock. Make it writable by you alone (chmod go-w " + quoted +
               "), then try again.";
    }
    return subject + "its folder " + folder + " cannot be used.";
}

// What is wrong with the lock file itself, and what to do.
std::string lockFileProblemText(const platform::PrivatePathProblem& problem) {
    const auto quoted = platform::shellQuoted(problem.path);
    const std::string subject = "Cannot use the lock file " + problem.path.string() + ": ";
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
    case LockPathFault::cannotOpen:
        return "Cannot open the lock file " + problem.path.string() + ": " + std::strerror(problem.error) + ".";
    case LockPathFault::symbolicLink:
        return subject + "it is a symbolic link (of " + platform::userDescription(problem.owner) +
               "), not a file. Remove the link (rm " + quoted + "), then try again.";
    case LockPathFault::wrongKind:
        return subject + "it is " + problem.foundInstead + ", not a file. Remove it (rm " +
               (problem.foundInstead == "a folder" ? "-r " : "") + quoted + "), then try again.";
    case LockPathFault::foreignOwner:
        return subject + "it belongs to " + platform::userDescription(problem.owner) + ", not to you (" +
               platform::userDescription(::geteuid()) +
               "), so that user could hold the lock. Have it removed (by its owner or root: rm " + quoted +
               "), then try again.";
    case LockPathFault::openToOthers:
        return subject + "other users may open it (mode " + platform::permissionText(problem.mode) +
               "), so they could hold the lock. Remove it (rm " + quoted +
               "), then try again: a private one is made in its place.";
    }
    return subject + "it cannot be used.";
}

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
                                                        double pollIntervalSeconds, std::string* problem,
                                                        std::string_view holders) {
    const auto fail = [&](std::string text) {
        if (problem != nullptr) {
            *problem = std::move(text);
        }
        return std::nullopt;
    };
    auto folder = platform::openPrivateFolder(path.parent_path());
    if (!folder.folder) {
        return fail(lockFolderProblemText(*folder.problem, path));
    }
    const auto opened = platform::openPrivateLockFile(*folder.folder, path.filename().string());
    if (opened.descriptor < 0) {
        return fail(lockFileProblemText(*opened.problem));
    }
    const int descriptor = opened.descriptor;
    const auto deadline = deadlineAfter(clock.monotonicNow(), waitSeconds);
    while (true) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return BoundedLockFile(descriptor);
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK) {
            closeDescriptor(descriptor);
            return fail("Cannot lock " + path.string() + ": " + std::strerror(error) + ".");
        }
        if (clock.monotonicNow() >= deadline) {
            closeDescriptor(descriptor);
            return fail("Cannot take the lock file " + path.string() + ": " + std::string(holders) +
                        " still held it after " + lockWaitText(waitSeconds) + ". Try again once it has finished.");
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
