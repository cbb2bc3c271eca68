#include "Platform/Shared/SettingsFileChangePlatform.h"

#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "Platform/Shared/InotifyEvents.h"
#include "Platform/Shared/PrivatePaths.h"

namespace ulvo::platform {

namespace {

// Whatever replaces, edits or removes the file, and the folder itself going away. A write that is
// still under way (a temporary file being filled) is not watched for: it ends in a rename.
constexpr std::uint32_t watchedEvents =
    IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// Why changes are not seen as they happen, and when they are seen instead.
std::string unwatchedBecause(const std::filesystem::path& folder, const std::string& what) {
    return "Settings that other programs save are read again only when a window or the panel is shown: the "
           "settings folder (" +
           folder.string() + ") " + what;
}

// What keeps the folder from being watched, in a few words; the settings suite's own messages say
// what to do about it.
std::string folderProblemWords(const PrivatePathProblem& problem) {
    switch (problem.fault) {
    case PrivatePathProblem::Fault::cannotCreate: return "cannot be made";
    case PrivatePathProblem::Fault::cannotOpen: return "cannot be opened";
    case PrivatePathProblem::Fault::symbolicLink: return "is a symbolic link of another user";
    case PrivatePathProblem::Fault::wrongKind: return "is not a folder";
    case PrivatePathProblem::Fault::foreignOwner: return "belongs to another user";
    case PrivatePathProblem::Fault::openToOthers: return "may be changed by other users";
    }
    return "cannot be opened";
}

} // namespace

SettingsFileChangePlatform::SettingsFileChangePlatform(std::filesystem::path settingsFile)
    : file_(std::move(settingsFile)) {}

SettingsFileChangePlatform::~SettingsFileChangePlatform() {
    thread_.stop();
}

std::string SettingsFileChangePlatform::fingerprint() const {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) return errno == ENOENT ? "absent" : "unreadable";
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) +
           ':' + std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec) + ':' +
           std::to_string(status.st_ctim.tv_sec) + '.' + std::to_string(status.st_ctim.tv_nsec);
}

std::optional<DescriptorWatchThread::Watch> SettingsFileChangePlatform::openWatch() {
    // The folder the settings suite would write into: made as it makes it, and refused where it
    // refuses it, so that the watch never makes a folder the suite would not trust.
    const auto folder = openPrivateFolder(file_.parent_path());
    if (!folder.folder) {
        std::lock_guard lock(stateMutex_);
        watchProblem_ = unwatchedBecause(file_.parent_path(), folderProblemWords(*folder.problem));
        return std::nullopt;
    }
    const int inotifyFd = openInotifyWatch(folder.folder->path(), watchedEvents);
    if (inotifyFd < 0) {
        std::lock_guard lock(stateMutex_);
        watchProblem_ = unwatchedBecause(file_.parent_path(), "cannot be watched");
        return std::nullopt;
    }
    {
        std::lock_guard lock(stateMutex_);
        watchProblem_.reset();
    }
    return DescriptorWatchThread::Watch{
        inotifyFd, [this, inotifyFd](short) { return readEvents(inotifyFd); }, {}, [inotifyFd] { ::close(inotifyFd); }};
}

bool SettingsFileChangePlatform::readEvents(int inotifyFd) {
    const auto name = file_.filename().string();
    bool concernsTheFile = false;
    bool folderGone = false;
    readInotifyEvents(inotifyFd, [&](const inotify_event& event) {
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) folderGone = true;
        // Events were lost: the file may have changed among them.
        if (event.mask & IN_Q_OVERFLOW) concernsTheFile = true;
        if (event.len > 0 && name == event.name) concernsTheFile = true;
    });
    if (folderGone) {
        // The watch ends with its folder (said before the file's removal is told); a new
        // subscription watches the folder made in its place.
        std::lock_guard lock(stateMutex_);
        watchProblem_ = unwatchedBecause(file_.parent_path(), "went away");
    }
    if (concernsTheFile || folderGone) checkForChanges();
    return !folderGone;
}

std::uint64_t SettingsFileChangePlatform::startWatchingAndReadSequence() {
    // The watch starts before the file is looked at: a change made after the look is then always
    // noticed.
    thread_.start([this] { return openWatch(); });
    const std::lock_guard delivery(deliveryMutex_);
    std::lock_guard lock(stateMutex_);
    if (!lastSeen_) lastSeen_ = fingerprint();
    return sequence_;
}

PlatformEventAvailability SettingsFileChangePlatform::settingsChangeAvailability() {
    std::lock_guard lock(stateMutex_);
    if (!watchProblem_) return {};
    return {false, *watchProblem_};
}

PlatformEventSubscription SettingsFileChangePlatform::subscribeToSettingsChanges(std::function<void()> onChange) {
    if (!onChange) return {};
    return subscribers_.add(std::move(onChange), startWatchingAndReadSequence());
}

void SettingsFileChangePlatform::checkForChanges() {
    const std::lock_guard delivery(deliveryMutex_);
    auto now = fingerprint();
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(stateMutex_);
        // Before anyone listens, what is found is what later changes are measured from.
        const bool changed = lastSeen_ && *lastSeen_ != now;
        lastSeen_ = std::move(now);
        if (!changed) return;
        sequence = ++sequence_;
    }
    subscribers_.deliver(sequence);
}

} // namespace ulvo::platform
