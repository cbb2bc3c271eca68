#include "Platform/Shared/BoundedPrivateLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {
namespace {

using LockPathFault = PrivatePathProblem::Fault;

// The lock files whose last wait in this process ran out, by path, device and inode (an inode
// number alone may pass to another file once the first is gone).
using StuckLockFile = std::tuple<std::string, dev_t, ino_t>;
struct StuckLockFiles {
    std::mutex mutex;
    std::set<StuckLockFile> files;
};

StuckLockFiles& stuckLockFiles() {
    static StuckLockFiles stuck;
    return stuck;
}

// The innermost budget of this thread.
thread_local LockWaitBudget* currentLockWaitBudget = nullptr;

// What to do when nothing could be made in `folder` (`error` from mkdir or open): a folder of the
// user's own is made writable; the root, the folders under it and the home folder are never to be
// changed on Ulvo's word, nor another user's folder, so the settings go to a folder of the user's
// own instead.
std::string adviceForFolderThatRefusedCreation(const std::filesystem::path& folder, int error) {
    const char* named = std::getenv("ULVO_DEFAULTS_DIR");
    const std::string elsewhere = std::string("point ULVO_DEFAULTS_DIR at a folder of your own that you may write to") +
                                  (named != nullptr && *named != '\0' ? ", or unset it" : "") + ", then try again.";
    const bool protectedFolder = isSystemOrHomeFolder(folder);
    if (error == EROFS) {
        return " " + folder.string() + " is on a file system mounted read-only, where nothing can be saved: " +
               elsewhere;
    }
    if (error == EACCES || error == EPERM) {
        struct stat status {};
        const bool own = ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::geteuid();
        if (own && !protectedFolder) {
            return " You may not write in " + folder.string() + ": make it writable by you (chmod u+w " +
                   shellQuoted(folder) + "), then try again.";
        }
        return " You may not write in " + folder.string() + ", and Ulvo leaves it as it is: " + elsewhere;
    }
    if (protectedFolder) return " Ulvo leaves " + folder.string() + " as it is: " + elsewhere;
    return " Check that you may write to " + folder.string() + ", then try again.";
}

} // namespace

LockWaitBudget::LockWaitBudget(double seconds) : seconds_(seconds), remaining_(seconds), outer_(currentLockWaitBudget) {
    if (outer_ != nullptr) remaining_ = std::min(remaining_, outer_->remaining_);
    currentLockWaitBudget = this;
}

LockWaitBudget::~LockWaitBudget() {
    currentLockWaitBudget = outer_;
}

LockWaitBudget* LockWaitBudget::onThisThread() {
    return currentLockWaitBudget;
}

void LockWaitBudget::spend(double seconds) {
    for (auto* budget = this; budget != nullptr; budget = budget->outer_) {
        budget->remaining_ = std::max(0.0, budget->remaining_ - seconds);
    }
}

std::string lockWaitSecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return std::string(text) + (seconds == 1 ? " second" : " seconds");
}

std::string lockHolderWords(const std::optional<CurrentLockHolder>& holder, std::string_view ulvoHolders) {
    if (!holder) return "another process";
    std::string process = "process " + std::to_string(holder->pid);
    if (!holder->status.command.empty()) process += " (" + holder->status.command + ")";
    if (holder->status.stopped) process += ", which is stopped";
    if (isUlvoProcess(holder->status)) return std::string(ulvoHolders) + " (" + process + ")";
    return "another program (" + process + ")";
}

BoundedPrivateLockResult lockPrivateFileWithin(const PrivateFolder& folder, const std::string& name,
                                               const LockWaitBound& bound, std::string_view holders) {
    const auto opened = openPrivateLockFile(folder, name);
    if (opened.descriptor < 0) return {-1, privateLockFileProblemText(*opened.problem)};
    return lockOpenFileWithin(opened.descriptor, folder.path() / name, bound, holders);
}

BoundedPrivateLockResult lockOpenFileWithin(int descriptor, const std::filesystem::path& path,
                                            const LockWaitBound& bound, std::string_view holders) {
    struct stat status {};
    (void)::fstat(descriptor, &status);
    const StuckLockFile identity{path.string(), status.st_dev, status.st_ino};
    auto& stuck = stuckLockFiles();
    bool stuckBefore;
    {
        const std::lock_guard guard(stuck.mutex);
        stuckBefore = stuck.files.contains(identity);
    }
    // What the request has left to wait, when it is on a budget: the one bound covers all its locks.
    auto* const budget = LockWaitBudget::onThisThread();
    const double ownWait = stuckBefore ? 0 : bound.waitSeconds;
    const bool cutByBudget = budget != nullptr && budget->remaining() < ownWait;
    const double waitSeconds = cutByBudget ? budget->remaining() : ownWait;
    const auto started = bound.clock->monotonicNow();
    const auto deadline = deadlineAfter(started, waitSeconds);
    const auto spendWait = [&] {
        if (budget != nullptr)
            budget->spend(std::chrono::duration<double>(bound.clock->monotonicNow() - started).count());
    };
    while (true) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            spendWait();
            if (stuckBefore) {
                const std::lock_guard guard(stuck.mutex);
                stuck.files.erase(identity);
            }
            return {descriptor, {}};
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            spendWait();
            ::close(descriptor);
            return {-1, "Cannot lock " + path.string() + ": " + std::strerror(error) + "."};
        }
        if (bound.clock->monotonicNow() >= deadline) break;
        bound.sleeper->sleep(bound.pollIntervalSeconds);
    }
    spendWait();
    // Only a lock that was waited for its whole bound counts as stuck: one the request had no
    // time left for may be free a moment later.
    if (!cutByBudget) {
        const std::lock_guard guard(stuck.mutex);
        stuck.files.insert(identity);
    }
    const auto holder = currentFlockHolder(bound.processes != nullptr ? *bound.processes : systemProcessTable(),
                                           status.st_dev, status.st_ino);
    ::close(descriptor);
    std::string text = "Cannot take the lock file " + path.string() + ": " + lockHolderWords(holder, holders);
    if (cutByBudget) {
        text += " still held it when this request's wait of " + lockWaitSecondsText(budget->seconds()) +
                " for its locks had run out.";
    } else if (stuckBefore) {
        text += " still holds it, as it did through the last wait of " + lockWaitSecondsText(bound.waitSeconds) +
                ", so it was not waited for again.";
    } else {
        text += " still held it after " + lockWaitSecondsText(bound.waitSeconds) + ".";
    }
    if (holder && holder->status.stopped) {
        text += " Continue that process (kill -CONT " + std::to_string(holder->pid) + ") or end it, then try again.";
    } else {
        text += " Try again once it has finished.";
    }
    return {-1, std::move(text)};
}

std::string privateLockFolderProblemText(const PrivatePathProblem& problem, const std::filesystem::path& lockPath) {
    const auto folder = problem.path.string();
    const auto quoted = shellQuoted(problem.path);
    const std::string subject = "Cannot use the lock file " + lockPath.string() + ": ";
    // A folder Ulvo did not make is never to be changed on its word: what is wrong with it, and
    // what to do with the setting that led there.
    const auto notUlvos = adviceForFolderUlvoDidNotMake(problem.path);
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
        return "Cannot create the folder " + folder + " for the lock file " + lockPath.string() + ": " +
               std::strerror(problem.error) + "." +
               adviceForFolderThatRefusedCreation(problem.path.parent_path(), problem.error);
    case LockPathFault::cannotOpen:
        return subject + "its folder " + folder + " cannot be opened: " + std::strerror(problem.error) + ".";
    case LockPathFault::symbolicLink:
        if (notUlvos) {
            return subject + "its folder " + folder + " is a symbolic link (of " + userDescription(problem.owner) +
                   "), and the lock is kept only in a folder itself. " + *notUlvos;
        }
        if (problem.owner == ::geteuid()) {
            return subject + "its folder " + folder +
                   " is a symbolic link, and the lock is kept only in a folder itself. Put the folder in the link's "
                   "place, then try again.";
        }
        return subject + "its folder " + folder + " is a symbolic link that belongs to " +
               userDescription(problem.owner) +
               ", not to you, so that user chooses where the lock is kept. Have the link removed (by its owner or "
               "root: rm " +
               quoted + "), then try again.";
    case LockPathFault::wrongKind:
        if (notUlvos) return subject + folder + " is " + problem.foundInstead + ", not a folder. " + *notUlvos;
        return subject + folder + " is " + problem.foundInstead + ", not a folder. Move it out of the way (mv " +
               quoted + " " + shellQuoted(problem.path.string() + ".moved") + "), then try again.";
    case LockPathFault::foreignOwner:
        if (notUlvos) {
            return subject + "its folder " + folder + " belongs to " + userDescription(problem.owner) +
                   ", not to you (" + userDescription(::geteuid()) + "), so that user could hold or remove the lock. " +
                   *notUlvos;
        }
        return subject + "its folder " + folder + " belongs to " + userDescription(problem.owner) + ", not to you (" +
               userDescription(::geteuid()) +
               "), so that user could hold or remove the lock. Have it given to you (by root: chown -R " +
               userNameForCommands(::geteuid()) + " " + quoted + "), then try again.";
    case LockPathFault::openToOthers:
        if (notUlvos) {
            return subject + "its folder " + folder + " is open to other users (mode " + permissionText(problem.mode) +
                   "), so they could hold or remove the lock. " + *notUlvos;
        }
        return subject + "its folder " + folder + " is open to other users (mode " + permissionText(problem.mode) +
               "), so they could hold or remove the lock. Make it writable by you alone (chmod go-w " + quoted +
               "), then try again.";
    }
    return subject + "its folder " + folder + " cannot be used.";
}

namespace {

bool lockFileThere(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string privateLockFileProblemText(const PrivatePathProblem& problem) {
    const auto quoted = shellQuoted(problem.path);
    const std::string subject = "Cannot use the lock file " + problem.path.string() + ": ";
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
    case LockPathFault::cannotOpen: {
        const auto folder = shellQuoted(problem.path.parent_path());
        std::string advice;
        if (problem.error == EROFS) {
            advice = " Its folder is on a file system mounted read-only, where nothing can be saved: point "
                     "ULVO_DEFAULTS_DIR at a writable folder of your own, then try again.";
        } else if ((problem.error == EACCES || problem.error == EPERM) && !lockFileThere(problem.path)) {
            // Nothing there: the folder refused a new file.
            advice = adviceForFolderThatRefusedCreation(problem.path.parent_path(), problem.error);
        } else if (problem.error == EACCES || problem.error == EPERM) {
            advice = " Check that the file and its folder are yours and writable by you (ls -ld " + folder + " " +
                     quoted + "), then try again.";
        } else if (problem.error == ENOSPC || problem.error == EDQUOT) {
            advice = " Free some space there, then try again.";
        }
        return "Cannot open the lock file " + problem.path.string() + ": " + std::strerror(problem.error) + "." +
               advice;
    }
    case LockPathFault::symbolicLink:
        return subject + "it is a symbolic link (of " + userDescription(problem.owner) +
               "), not a file. Remove the link (rm " + quoted + "), then try again.";
    case LockPathFault::wrongKind:
        return subject + "it is " + problem.foundInstead + ", not a file. Remove it (rm " +
               (problem.foundInstead == "a folder" ? "-r " : "") + quoted + "), then try again.";
    case LockPathFault::foreignOwner:
        return subject + "it belongs to " + userDescription(problem.owner) + ", not to you (" +
               userDescription(::geteuid()) +
               "), so that user could hold the lock. Have it removed (by its owner or "
               "root: rm " +
               quoted + "), then try again.";
    case LockPathFault::openToOthers:
        return subject + "other users may open it (mode " + permissionText(problem.mode) +
               "), so they could hold the lock. Remove it (rm " + quoted +
               "), then try again: a private one is made in its place.";
    }
    return subject + "it cannot be used.";
}

} // namespace ulvo::platform
