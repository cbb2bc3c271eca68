/*
 * Watches a folder and its direct subfolders through one inotify descriptor served by a watch
 * thread. Starting creates the folder, adds the watches and hands the descriptor to the thread
 * together with the function that closes it. On a batch of events, the thread first extends the
 * watches to new subfolders and then reports the change.
 */
#include "Platform/Linux/FolderTreeWatcher.h"

#include <cstdint>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

#include "Platform/Shared/InotifyEvents.h"

namespace ulvo::platform {

namespace {
// Close-after-write reports a file once its writer has finished, and the move events catch files
// that are replaced by a rename.
constexpr std::uint32_t watchedEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;

// An inotify watch does not reach into subfolders, so each one needs its own; deeper levels are
// not watched.
void watchSubfolders(int inotifyFd, const std::filesystem::path& root) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) ::inotify_add_watch(inotifyFd, it->path().c_str(), watchedEvents);
}
} // namespace

FolderTreeWatcher::FolderTreeWatcher(std::filesystem::path root, std::function<void()> onChange)
    : root_(std::move(root)), onChange_(std::move(onChange)) {}

bool FolderTreeWatcher::start() {
    return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
        std::error_code ec;
        // The folder must exist before the next step, because inotify cannot watch a missing path.
        std::filesystem::create_directories(root_, ec);
        const int inotifyFd = openInotifyWatch(root_, watchedEvents);
        if (inotifyFd < 0) return std::nullopt;
        watchSubfolders(inotifyFd, root_);
        // The thread keeps copies: it may outlive this watcher when stopped
        // from inside onChange.
        return DescriptorWatchThread::Watch{inotifyFd,
                                            [inotifyFd, root = root_, onChange = onChange_](short) {
                                                if (!readInotifyEvents(inotifyFd, [](const inotify_event&) {}))
                                                    return true;
                                                // A folder that appeared is watched from now on; watching one
                                                // twice is harmless.
                                                watchSubfolders(inotifyFd, root);
                                                // Called after the new watches are in place, so a
                                                // file added to a new folder while onChange runs
                                                // still raises an event.
                                                onChange();
                                                return true;
                                            },
                                            {},
                                            [inotifyFd] { ::close(inotifyFd); }};
    });
}

void FolderTreeWatcher::stop() {
    thread_.stop();
}

} // namespace ulvo::platform
