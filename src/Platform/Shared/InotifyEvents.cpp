/*
 * Sets up an inotify descriptor for one folder and drains its waiting events into a callback.
 */
#include "Platform/Shared/InotifyEvents.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace ulvo::platform {

int openInotifyWatch(const std::filesystem::path& folder, std::uint32_t events) {
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0) return -1;
    if (::inotify_add_watch(inotifyFd, folder.c_str(), events) < 0) {
        ::close(inotifyFd);
        return -1;
    }
    return inotifyFd;
}

bool readInotifyEvents(int inotifyFd, const std::function<void(const inotify_event& event)>& visit) {
    // Aligned because the bytes are read in place as inotify_event; `visit` gets a reference into
    // this buffer, which the next read overwrites.
    alignas(inotify_event) char buffer[8192];
    bool anything = false;
    for (;;) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        // An empty queue makes read fail on a non-blocking descriptor, which ends the loop.
        if (length <= 0) break;
        anything = true;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            visit(*event);
            // Events vary in size: `len` counts the name bytes after the header, padding included.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return anything;
}

} // namespace ulvo::platform
