#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace ulvo::platform {
class OpenFile;
}

namespace ulvo::platform::sim {

// Tells whether a world file was written since it was read, however recently it changed before:
// an inotify watch on the file, set before its bytes are read, is given an event by the kernel
// before any write to the file returns, so a write made before a look is among the events that
// the look finds. stat cannot always tell (an edit in place may keep the size and, within one tick
// of the file system's clock, the times). One inotify instance serves the process; each file read
// is one watch, shared by everything that holds a watch on the same file. Without inotify, or in a
// child forked from the process that made the instance (which must leave the parent's events
// alone), nothing is watched and every answer is "maybe written". Thread-safe.
class SimulatedWorldFileWrites {
public:
    // A watch and what it had seen when it was set.
    struct Watch {
        int descriptor = -1;
        std::uint64_t eventsWhenSet = 0;
        std::uint64_t overflowsWhenSet = 0;
    };

    // The process's watches; never destroyed, so that watches released at exit find it.
    static SimulatedWorldFileWrites& shared();

    // Watches the file at `path` (the file a symbolic link names); nothing when it cannot.
    std::optional<Watch> watch(const std::filesystem::path& path);
    // Whether `watch` is on the file open as `file`: a file put in place of the watched one
    // between the watch and the opening is another file.
    bool watches(const Watch& watch, const OpenFile& file);
    // Whether nothing wrote to the watched file, changed its times or moved or removed it since
    // the watch was set (false whenever that cannot be known).
    bool quietSince(const Watch& watch);
    // Ends one holder's watch; the file is no longer watched when none holds it.
    void release(const Watch& watch);

    SimulatedWorldFileWrites(const SimulatedWorldFileWrites&) = delete;
    SimulatedWorldFileWrites& operator=(const SimulatedWorldFileWrites&) = delete;

private:
    struct Watched {
        int holders = 0;
        std::uint64_t events = 0;
    };

    SimulatedWorldFileWrites();
    bool usable() const;
    void takeEvents();

    std::mutex mutex_;
    const int instance_;
    const pid_t owner_;
    std::map<int, Watched> watched_;
    std::uint64_t overflows_ = 0;
};

} // namespace ulvo::platform::sim
