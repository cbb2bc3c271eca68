/*
 * Turns inotify events into counters that can be compared later. Setting a watch drains the queue
 * and hands back the file's event count and the overflow count of that moment; quietSince() drains
 * it again and compares both. A reader calls watch(), opens the file and confirms it with
 * watches(), then asks quietSince() as often as needed, and calls release() once for each
 * successful watch(). One mutex guards the map and the counters, and takeEvents() relies on its
 * caller holding it.
 */
#include "Platform/Simulated/SimulatedWorldFileWrites.h"

#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"

namespace ulvo::platform::sim {

namespace {
// Every way a file's bytes or times change in place, and the file being moved or removed.
constexpr std::uint32_t worldFileWriteEvents = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
} // namespace

// Non-blocking, so that draining an empty queue returns instead of hanging with the mutex held.
SimulatedWorldFileWrites::SimulatedWorldFileWrites()
    : instance_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), owner_(::getpid()) {}

SimulatedWorldFileWrites& SimulatedWorldFileWrites::shared() {
    static auto* writes = new SimulatedWorldFileWrites();
    return *writes;
}

bool SimulatedWorldFileWrites::usable() const {
    return instance_ >= 0 && ::getpid() == owner_;
}

std::optional<SimulatedWorldFileWrites::Watch> SimulatedWorldFileWrites::watch(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    if (!usable()) return std::nullopt;
    // Events already queued for a file watched before belong to the time before this watch.
    takeEvents();
    // An inode this instance already watches gets the same descriptor, so a second holder lands on
    // the existing entry.
    const int descriptor = ::inotify_add_watch(instance_, path.c_str(), worldFileWriteEvents);
    if (descriptor < 0) return std::nullopt;
    auto& watched = watched_[descriptor];
    ++watched.holders;
    // With 3 events counted so far the holder keeps 3; a later write makes it at least 4, and
    // quietSince() answers false.
    return Watch{descriptor, watched.events, overflows_};
}

bool SimulatedWorldFileWrites::watches(const Watch& watch, const OpenFile& file) {
    const std::lock_guard lock(mutex_);
    if (!usable() || !file) return false;
    // Watching a file again gives the watch it has.
    const std::string opened = "/proc/self/fd/" + std::to_string(file.descriptor());
    const int descriptor = ::inotify_add_watch(instance_, opened.c_str(), worldFileWriteEvents);
    // A descriptor missing from the map was made by this very check, for another file; one in the
    // map belongs to other holders and must stay.
    if (descriptor >= 0 && descriptor != watch.descriptor && !watched_.contains(descriptor))
        ::inotify_rm_watch(instance_, descriptor);
    return descriptor == watch.descriptor;
}

bool SimulatedWorldFileWrites::quietSince(const Watch& watch) {
    const std::lock_guard lock(mutex_);
    if (!usable()) return false;
    takeEvents();
    const auto found = watched_.find(watch.descriptor);
    return found != watched_.end() && found->second.events == watch.eventsWhenSet &&
           overflows_ == watch.overflowsWhenSet;
}

void SimulatedWorldFileWrites::release(const Watch& watch) {
    const std::lock_guard lock(mutex_);
    const auto found = watched_.find(watch.descriptor);
    if (found == watched_.end() || --found->second.holders > 0) return;
    watched_.erase(found);
    if (usable()) ::inotify_rm_watch(instance_, watch.descriptor);
}

void SimulatedWorldFileWrites::takeEvents() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(instance_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        for (ssize_t offset = 0; offset < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // A queue that overflowed lost events of any watch.
            if (event->mask & IN_Q_OVERFLOW) ++overflows_;
            // An overflow event carries descriptor -1 and matches no entry, which is why it has
            // its own counter.
            if (const auto found = watched_.find(event->wd); found != watched_.end()) ++found->second.events;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace ulvo::platform::sim
