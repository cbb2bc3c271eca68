#include "Platform/Simulated/SimulatedWorldFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"

namespace ulvo::platform::sim {

// The last world this process parsed from one file, and the bytes it came from.
struct SimulatedWorldFile::Cache {
    std::mutex mutex;
    std::string bytes;
    Snapshot world;
};

namespace {

std::atomic<std::uint64_t> parses{0};

// One cache per file for as long as any SimulatedWorldFile of it exists.
std::shared_ptr<SimulatedWorldFile::Cache> cacheFor(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<SimulatedWorldFile::Cache>> caches;
    const std::lock_guard lock(mutex);
    std::erase_if(caches, [](const auto& entry) { return entry.second.expired(); });
    auto& entry = caches[path.lexically_normal().string()];
    auto cache = entry.lock();
    if (!cache) {
        cache = std::make_shared<SimulatedWorldFile::Cache>();
        entry = cache;
    }
    return cache;
}

std::filesystem::path lockPathFor(const std::filesystem::path& path) {
    return std::filesystem::path(path.string() + ".lock");
}

FileLock lockWorld(const std::filesystem::path& path) {
    std::string error;
    auto lock = FileLock::acquire(lockPathFor(path), &error);
    if (!lock && path.has_parent_path()) {
        // First use: the folder may not be there yet.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        lock = FileLock::acquire(lockPathFor(path), &error);
    }
    if (!lock) throw SimulatedWorldError("simulated world: " + error);
    return std::move(*lock);
}

// Far beyond any world (a few displays with their modes, gamma tables and monitor state); a
// larger file is no world and is not read into memory.
constexpr std::size_t maximumWorldFileBytes = 64 * 1024 * 1024;

// The file's bytes, or nothing when there is no file. Throws when it cannot be read. Only a
// regular file is read, and opening it never waits: a named pipe in its place would otherwise
// hold every process that looks at the world.
std::optional<std::string> readWorldBytes(const std::filesystem::path& path) {
    auto read = readRegularFile(path, maximumWorldFileBytes);
    switch (read.status) {
    case RegularFileReadStatus::read: return std::move(read.bytes);
    case RegularFileReadStatus::missing: return std::nullopt;
    case RegularFileReadStatus::folder:
    case RegularFileReadStatus::notRegularFile:
        throw SimulatedWorldError("simulated world: " + path.string() + " is " + read.foundInstead +
                                  ", not a world file; remove it or run `ulvo-sim reset` to start again");
    case RegularFileReadStatus::tooLarge:
        throw SimulatedWorldError("simulated world: " + path.string() +
                                  " is larger than any world file; run `ulvo-sim reset` to start again");
    case RegularFileReadStatus::failed: break;
    }
    throw SimulatedWorldError("simulated world: cannot read " + path.string() + ": " + std::strerror(read.error));
}

// Replaces the world file so that readers see the old or the new world, never a mix: a
// temporary file in the same folder renamed over it. Unlike stored settings it is not flushed to
// the disk first: the world stands in for hardware, which answers within microseconds, and a
// flush per simulated monitor write cost more than the protocol's own waits. A world that a
// system crash damaged is reported as such, and `ulvo-sim reset` starts it again.
void replaceWorldBytes(const std::filesystem::path& path, const std::string& bytes) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const auto failure = [](const std::string& what) {
        return SimulatedWorldError("simulated world: cannot " + what + ": " + std::strerror(errno));
    };
    if (fd < 0) throw failure("create a temporary file in " + folder.string());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            const auto error = failure("write " + temporary);
            ::close(fd);
            ::unlink(temporary.c_str());
            throw error;
        }
        written += static_cast<std::size_t>(count);
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const auto error = failure("replace " + path.string());
        ::unlink(temporary.c_str());
        throw error;
    }
}

} // namespace

SimulatedWorldFile::SimulatedWorldFile(std::filesystem::path path) : path_(std::move(path)), cache_(cacheFor(path_)) {}

std::filesystem::path SimulatedWorldFile::defaultPath() {
    if (const char* explicitPath = std::getenv("ULVO_SIMULATION"); explicitPath && *explicitPath) return explicitPath;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "ulvo" / "simulated-world.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "state" / "ulvo" / "simulated-world.json";
}

std::uint64_t SimulatedWorldFile::parseCount() {
    return parses.load();
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::loadLocked() const {
    auto bytes = readWorldBytes(path_);
    if (!bytes) {
        storeLocked(makeDefaultWorld());
        const std::lock_guard lock(cache_->mutex);
        return cache_->world;
    }
    {
        const std::lock_guard lock(cache_->mutex);
        if (cache_->world && cache_->bytes == *bytes) return cache_->world;
    }
    ++parses;
    auto world = nlohmann::json::parse(*bytes, nullptr, false);
    if (world.is_discarded() || !world.is_object())
        throw SimulatedWorldError("simulated world: " + path_.string() +
                                  " is not a valid world file; run `ulvo-sim reset` to start again");
    auto snapshot = std::make_shared<const nlohmann::json>(std::move(world));
    const std::lock_guard lock(cache_->mutex);
    cache_->bytes = std::move(*bytes);
    cache_->world = snapshot;
    return snapshot;
}

void SimulatedWorldFile::storeLocked(nlohmann::json world) const {
    std::string bytes = world.dump(2) + "\n";
    replaceWorldBytes(path_, bytes);
    // What this process wrote is what it reads next, without parsing it again.
    auto snapshot = std::make_shared<const nlohmann::json>(std::move(world));
    const std::lock_guard lock(cache_->mutex);
    cache_->bytes = std::move(bytes);
    cache_->world = std::move(snapshot);
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::snapshot() const {
    auto lock = lockWorld(path_);
    return loadLocked();
}

nlohmann::json SimulatedWorldFile::read() const {
    return *snapshot();
}

void SimulatedWorldFile::modify(const std::function<void(nlohmann::json&)>& change) const {
    auto lock = lockWorld(path_);
    auto world = *loadLocked();
    change(world);
    storeLocked(std::move(world));
}

void SimulatedWorldFile::reset() const {
    auto lock = lockWorld(path_);
    storeLocked(makeDefaultWorld());
}

} // namespace ulvo::platform::sim
