#include "Platform/Simulated/SimulatedWorldFile.h"

#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Platform/Shared/FileLock.h"

namespace ulvo::platform::sim {

namespace {
std::filesystem::path lockPathFor(const std::filesystem::path& path)
{
    return std::filesystem::path(path.string() + ".lock");
}

FileLock lockWorld(const std::filesystem::path& path)
{
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    auto lock = FileLock::acquire(lockPathFor(path), &error);
    if (!lock) throw SimulatedWorldError("simulated world: " + error);
    return std::move(*lock);
}
} // namespace

SimulatedWorldFile::SimulatedWorldFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path SimulatedWorldFile::defaultPath()
{
    if (const char* explicitPath = std::getenv("ULVO_SIMULATION"); explicitPath && *explicitPath)
        return explicitPath;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "ulvo" / "simulated-world.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "state" / "ulvo" /
           "simulated-world.json";
}

nlohmann::json SimulatedWorldFile::loadLocked() const
{
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        auto world = makeDefaultWorld();
        storeLocked(world);
        return world;
    }
    std::string error;
    auto bytes = readWholeFile(path_, &error);
    if (!bytes) throw SimulatedWorldError("simulated world: " + error);
    auto world = nlohmann::json::parse(*bytes, nullptr, false);
    if (world.is_discarded() || !world.is_object())
        throw SimulatedWorldError("simulated world: " + path_.string() +
                                  " is not a valid world file; run `ulvo-sim reset` to start again");
    return world;
}

void SimulatedWorldFile::storeLocked(const nlohmann::json& world) const
{
    std::string error;
    if (!writeFileAtomically(path_, world.dump(2) + "\n", &error))
        throw SimulatedWorldError("simulated world: " + error);
}

nlohmann::json SimulatedWorldFile::read() const
{
    auto lock = lockWorld(path_);
    return loadLocked();
}

void SimulatedWorldFile::modify(const std::function<void(nlohmann::json&)>& change) const
{
    auto lock = lockWorld(path_);
    auto world = loadLocked();
    change(world);
    storeLocked(world);
}

void SimulatedWorldFile::reset() const
{
    auto lock = lockWorld(path_);
    storeLocked(makeDefaultWorld());
}

} // namespace ulvo::platform::sim
