/*
 * Runs a callback on a background thread when an event in the world file's folder carries the
 * file's name. start() gives the thread object a function that prepares the folder, opens the
 * inotify descriptor and returns it with its event handler and the function that closes it.
 */
#include "Platform/Simulated/SimulatedWorldWatcher.h"

#include <string>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

#include "Platform/Shared/InotifyEvents.h"

namespace ulvo::platform::sim {

SimulatedWorldWatcher::SimulatedWorldWatcher(std::filesystem::path worldPath, std::function<void()> onChange)
    : worldPath_(std::move(worldPath)), onChange_(std::move(onChange)) {}

bool SimulatedWorldWatcher::isRunning() const {
    return thread_.isRunning();
}

bool SimulatedWorldWatcher::start() {
    return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
        const auto folder = worldPath_.has_parent_path() ? worldPath_.parent_path() : std::filesystem::path(".");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // The folder is watched because a rename puts a new inode under the name, which a watch on
        // the old file would not follow.
        const int inotifyFd = openInotifyWatch(folder, IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE);
        if (inotifyFd < 0) return std::nullopt;
        // The thread keeps copies: it may outlive this watcher when stopped
        // from inside onChange.
        return DescriptorWatchThread::Watch{
            inotifyFd,
            [inotifyFd, name = worldPath_.filename().string(), onChange = onChange_](short) {
                // Events read together fold into one flag, so a burst of changes gives one call.
                bool changed = false;
                readInotifyEvents(inotifyFd, [&](const inotify_event& event) {
                    if (event.len > 0 && name == event.name) changed = true;
                });
                if (changed) onChange();
                return true;
            },
            {},
            [inotifyFd] { ::close(inotifyFd); }};
    });
}

void SimulatedWorldWatcher::stop() {
    thread_.stop();
}

} // namespace ulvo::platform::sim
