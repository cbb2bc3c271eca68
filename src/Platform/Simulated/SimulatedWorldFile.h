#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo::platform::sim {

// Raised when the world file cannot be read, parsed or written. The message
// names the file.
class SimulatedWorldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The simulated hardware: one JSON document shared by every process. Each
// access takes an exclusive lock on "<file>.lock", so a value written by one
// process is what the next reader in any process sees. The file is created
// from the built-in default world on first use.
//
// Parsing the world is what costs, and one command looks at it dozens of
// times, so a process keeps the last world it parsed for each file (shared by
// every SimulatedWorldFile of the same path in the process) and parses again
// only when the file's bytes differ from the ones it parsed. The comparison
// is made under the lock on every access, so a change by any process, or an
// edit of the file by hand, is seen by the next access. Thread-safe.
class SimulatedWorldFile {
public:
    // A consistent look at the whole world. It never changes: a later change
    // of the world gives later snapshots, not this one.
    using Snapshot = std::shared_ptr<const nlohmann::json>;

    explicit SimulatedWorldFile(std::filesystem::path path = defaultPath());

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

    // For tests: how many times this process has parsed a world file's text,
    // successfully or not.
    static std::uint64_t parseCount();

    // The parsed world of one file, shared within the process (see above).
    struct Cache;

private:
    Snapshot loadLocked() const;
    void storeLocked(nlohmann::json world) const;

    std::filesystem::path path_;
    std::shared_ptr<Cache> cache_;
};

// The built-in default world: a built-in HiDPI panel and two external monitors.
nlohmann::json makeDefaultWorld();

} // namespace ulvo::platform::sim
