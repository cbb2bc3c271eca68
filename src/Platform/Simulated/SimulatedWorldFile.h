#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Shared/BoundedPrivateLock.h"

namespace ulvo {
class Clock;
class Sleeper;
}

namespace ulvo::platform::sim {

// Raised when the world file cannot be read, parsed or written. The message
// names the file.
class SimulatedWorldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The simulated hardware: one JSON document shared by every process. Every
// change takes an exclusive lock on "<file>.lock" and replaces the file by an
// atomic rename, so a value written by one process is what the next reader in
// any process sees; a look needs no lock, so a writer that is stopped or stuck
// holds up only other changes. The lock is waited for within the bound of every
// lock of Ulvo's (lockWaitBoundSeconds); a change that cannot have it throws
// SimulatedWorldError with the words that name the lock file and the process
// holding it, and lastLockProblem() keeps them for whoever reports the
// failure. The file is created from the built-in default world on first use.
//
// Parsing the world is what costs, and one command looks at it dozens of
// times, so a process keeps the last world it parsed for each file (shared by
// every SimulatedWorldFile of the same path in the process). Each look first
// asks stat whether the file is still the one that world came from (device,
// inode, size, modification and status-change times): a file replaced by a
// rename is another inode, and the remembered file is held open so that its
// inode cannot pass to another file. A file changed in place keeps its inode
// and may keep its size and, within one tick of the file system's clock, its
// times; so the answer of stat is trusted only for a file whose last change
// was well before it was read (settledWorldFileAge). For a younger file, a
// watch set on it before it was read (SimulatedWorldFileWrites) tells whether
// anything wrote to it since; when it cannot tell, the file is read again
// and its bytes compared with the ones parsed, and only bytes
// that differ are parsed again. Either way a change by any process, or an
// edit of the file by hand, is seen by the next look. Thread-safe.
class SimulatedWorldFile {
public:
    // A consistent look at the whole world. It never changes: a later change
    // of the world gives later snapshots, not this one.
    using Snapshot = std::shared_ptr<const nlohmann::json>;

    // `clock` tells the time that a file's times are measured against (see
    // above) and measures the wait for the lock, polled with `sleeper`; the
    // system clock and sleeper when null.
    explicit SimulatedWorldFile(std::filesystem::path path = defaultPath(),
                                std::shared_ptr<const Clock> clock = nullptr, std::shared_ptr<Sleeper> sleeper = nullptr);

    // $ULVO_SIMULATION, else $XDG_STATE_HOME/ulvo/simulated-world.json,
    // else ~/.local/state/ulvo/simulated-world.json.
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return path_; }

    // The world as it is now, without copying it. Throws SimulatedWorldError.
    Snapshot snapshot() const;

    // A copy of the world as it is now, to change freely. Throws SimulatedWorldError.
    nlohmann::json read() const;

    // Runs `change` on the world under the lock and writes the result back
    // atomically. Nothing is written when `change` throws.
    void modify(const std::function<void(nlohmann::json&)>& change) const;

    // Replaces the world with the built-in default.
    void reset() const;

    // Why the last change of this file in this process could not take the
    // lock; empty once a change has taken it again.
    std::string lastLockProblem() const;

    // For tests: how many times this process has parsed a world file's text,
    // successfully or not.
    static std::uint64_t parseCount();
    // For tests: how many times this process has read a world file's bytes.
    static std::uint64_t readCount();

    // The parsed world of one file, shared within the process (see above).
    struct Cache;

private:
    Snapshot unchangedWorld() const;
    // The world as the file holds it now; when there is no file, the default world made and
    // stored (`locked`: under the world's lock) or nothing.
    Snapshot load(bool locked) const;
    Snapshot loadLocked() const;
    platform::LockWaitBound lockWaitBound() const;
    void storeLocked(nlohmann::json world) const;

    std::filesystem::path path_;
    std::shared_ptr<Cache> cache_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<Sleeper> sleeper_;
};

// How long before it was read a world file must have last changed for stat
// alone to tell whether it changed since: far longer than one tick of the
// clock that stamps files on any Linux file system with sub-second times, and
// longer than the two seconds of the coarsest ones (whose times carry no
// fraction of a second).
inline constexpr std::chrono::milliseconds settledWorldFileAge{100};
inline constexpr std::chrono::milliseconds settledCoarseWorldFileAge{2500};

// The built-in default world: a built-in HiDPI panel and two external monitors.
nlohmann::json makeDefaultWorld();

} // namespace ulvo::platform::sim
