#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo::platform::sim {

// Raised when the world file cannot be read, parsed or written.
class SimulatedWorldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The simulated hardware: one JSON document shared by every process. Each
// access takes an exclusive lock on "<file>.lock", so a value written by one
// process is what the next reader in any process sees. The file is created
// from the built-in default world on first use.
class SimulatedWorldFile {
public:
    explicit SimulatedWorldFile(std::filesystem::path path = defaultPath());

    // $ULVO_SIMULATION, else $XDG_STATE_HOME/ulvo/simulated-world.json,
    // else ~/.local/state/ulvo/simulated-world.json.
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return path_; }

    // A consistent copy of the whole world.
    nlohmann::json read() const;

    // Runs `change` on the world under the lock and writes the result back
    // atomically. Nothing is written when `change` throws.
    void modify(const std::function<void(nlohmann::json&)>& change) const;

    // Replaces the world with the built-in default.
    void reset() const;

private:
    nlohmann::json loadLocked() const;
    void storeLocked(const nlohmann::json& world) const;

    std::filesystem::path path_;
};

// The built-in default world: a built-in HiDPI panel and two external monitors.
nlohmann::json makeDefaultWorld();

} // namespace ulvo::platform::sim
