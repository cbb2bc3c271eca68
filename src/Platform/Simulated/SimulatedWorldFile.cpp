#include "Platform/Simulated/SimulatedWorldFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuiteUpkeep.h"
#include "Platform/Simulated/SimulatedWorldFileWrites.h"

namespace ulvo::platform::sim {

// The last world this process parsed from one file, the bytes it came from and, once they have
// been read from the file, the version of the file they were read from, held open, and the watch
// on that file set before it was read.
struct SimulatedWorldFile::Cache {
    std::mutex mutex;
    // Whether this process has removed what killed writers left beside the world (once is
    // enough: a live writer of another process never leaves anything behind the lock).
    bool leftoversRemoved = false;
    // Why the last change could not take the lock; empty once one has.
    std::string lockProblem;
    std::string bytes;
    Snapshot world;
    FileVersion version;
    OpenFile file;
    // Whether `version` alone tells that the file has not changed since (see the header).
    bool versionSettled = false;
    std::optional<SimulatedWorldFileWrites::Watch> watch;

    void endWatch() {
        if (watch) SimulatedWorldFileWrites::shared().release(*watch);
        watch.reset();
    }
    ~Cache() { endWatch(); }
};

namespace {

std::atomic<std::uint64_t> parses{0};
std::atomic<std::uint64_t> reads{0};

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

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

Sleeper& systemSleeper() {
    static SystemSleeper sleeper;
    return sleeper;
}

// The lock of every change, waited for within the bound of every lock of Ulvo's: a writer that
// is stopped or stuck makes the change fail with words that name it, never freezes the caller.
FileLock lockWorld(const std::filesystem::path& path, const LockWaitBound& bound, SimulatedWorldFile::Cache& cache) {
    struct stat folderStatus {};
    if (path.has_parent_path() && ::stat(path.parent_path().c_str(), &folderStatus) != 0) {
        // First use: the folder may not be there yet. What is made is the user's alone, like
        // every state folder.
        std::filesystem::path partial;
        for (const auto& component : path.parent_path()) {
            partial /= component;
            if (partial != partial.root_path()) (void)::mkdir(partial.c_str(), 0700);
        }
    }
    std::string error;
    auto lock =
        FileLock::acquireWithin(lockPathFor(path), bound, "시뮬레이션 세계를 바꾸는 다른 프로그램", &error);
    {
        const std::lock_guard guard(cache.mutex);
        cache.lockProblem = lock ? std::string() : error;
    }
    if (!lock) throw SimulatedWorldError("simulated world: " + error);
    return std::move(*lock);
}

// Far beyond any world (a few displays with their modes, gamma tables and monitor state); a
// larger file is no world and is not read into memory.
constexpr std::size_t maximumWorldFileBytes = 64 * 1024 * 1024;

// The file as read, with the version its bytes came from, still open; or nothing when there is no
// file. Throws when it cannot be read. Only a regular file is read, and opening it never waits: a
// named pipe in its place would otherwise hold every process that looks at the world.
std::optional<RegularFileRead> readWorldFile(const std::filesystem::path& path) {
    auto read = readRegularFile(path, maximumWorldFileBytes, true);
    switch (read.status) {
    case RegularFileReadStatus::read: return read;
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

// Whether a file of `version`, read at `readAt`, last changed long enough before for any later
// change to give it other times (see settledWorldFileAge). A time in the future (a clock set
// back) never counts as settled.
bool worldFileVersionSettled(const FileVersion& version, std::chrono::system_clock::time_point readAt) {
    if (version.inode == 0) return false;
    const auto stamp = [](std::int64_t seconds, std::int64_t nanoseconds) {
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
    };
    const auto lastChange = std::max(stamp(version.modifiedSeconds, version.modifiedNanoseconds),
                                     stamp(version.changedSeconds, version.changedNanoseconds));
    const bool wholeSeconds = version.modifiedNanoseconds == 0 && version.changedNanoseconds == 0;
    return readAt - lastChange >= (wholeSeconds ? settledCoarseWorldFileAge : settledWorldFileAge);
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

SimulatedWorldFile::SimulatedWorldFile(std::filesystem::path path, std::shared_ptr<const Clock> clock,
                                       std::shared_ptr<Sleeper> sleeper)
    : path_(std::move(path)), cache_(cacheFor(path_)), clock_(std::move(clock)), sleeper_(std::move(sleeper)) {}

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

std::uint64_t SimulatedWorldFile::readCount() {
    return reads.load();
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::unchangedWorld() const {
    // No lock on the world is needed to look: every change replaces the file by a rename, so stat
    // sees the old file or the new one.
    const auto current = fileVersionAt(path_);
    if (!current) return nullptr;
    const std::lock_guard lock(cache_->mutex);
    if (!cache_->world || cache_->version != *current) return nullptr;
    if (cache_->versionSettled) return cache_->world;
    // A young file: only the watch can tell that it was not written in place since.
    if (cache_->watch && SimulatedWorldFileWrites::shared().quietSince(*cache_->watch)) return cache_->world;
    return nullptr;
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::loadLocked() const {
    return load(true);
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::load(bool locked) const {
    if (auto unchanged = unchangedWorld()) return unchanged;
    // Taken before the read, so that whatever changes the file after it is read is later still.
    const auto readAt = clock_ ? clock_->now() : std::chrono::system_clock::now();
    // Set before the read, so that any write after it is seen; released unless the cache keeps it.
    auto& watches = SimulatedWorldFileWrites::shared();
    struct PendingWatch {
        SimulatedWorldFileWrites& watches;
        std::optional<SimulatedWorldFileWrites::Watch> watch;
        ~PendingWatch() {
            if (watch) watches.release(*watch);
        }
    } pending{watches, watches.watch(path_)};
    auto file = readWorldFile(path_);
    if (!file) {
        // Made under the lock only, so that two first looks do not both make it.
        if (!locked) return nullptr;
        storeLocked(makeDefaultWorld());
        const std::lock_guard lock(cache_->mutex);
        return cache_->world;
    }
    ++reads;
    if (pending.watch && !watches.watches(*pending.watch, file->file)) {
        watches.release(*pending.watch);
        pending.watch.reset();
    }
    const auto remember = [&] {
        // A file that changed while it was read has no version to know it by.
        cache_->version = file->version;
        cache_->file = file->version.inode != 0 ? std::move(file->file) : OpenFile();
        cache_->versionSettled = worldFileVersionSettled(file->version, readAt);
        cache_->endWatch();
        if (cache_->file) cache_->watch = std::exchange(pending.watch, std::nullopt);
    };
    {
        const std::lock_guard lock(cache_->mutex);
        if (cache_->world && cache_->bytes == file->bytes) {
            remember();
            return cache_->world;
        }
    }
    ++parses;
    auto world = nlohmann::json::parse(file->bytes, nullptr, false);
    if (world.is_discarded() || !world.is_object())
        throw SimulatedWorldError("simulated world: " + path_.string() +
                                  " is not a valid world file; run `ulvo-sim reset` to start again");
    auto snapshot = std::make_shared<const nlohmann::json>(std::move(world));
    const std::lock_guard lock(cache_->mutex);
    cache_->bytes = std::move(file->bytes);
    cache_->world = snapshot;
    remember();
    return snapshot;
}

void SimulatedWorldFile::storeLocked(nlohmann::json world) const {
    bool removeLeftovers = false;
    {
        const std::lock_guard lock(cache_->mutex);
        removeLeftovers = !std::exchange(cache_->leftoversRemoved, true);
    }
    // Under the world's lock, so only the temporary files of writers that were killed match.
    if (removeLeftovers) removeLeftoverTemporaryFiles(path_);
    std::string bytes = world.dump(2) + "\n";
    replaceWorldBytes(path_, bytes);
    // What this process wrote is what it reads next, without parsing it again; the file just
    // written is too young for its version to tell anything, so the next look compares bytes.
    auto snapshot = std::make_shared<const nlohmann::json>(std::move(world));
    const std::lock_guard lock(cache_->mutex);
    cache_->bytes = std::move(bytes);
    cache_->world = std::move(snapshot);
    cache_->version = FileVersion{};
    cache_->file = OpenFile();
    cache_->versionSettled = false;
    cache_->endWatch();
}

LockWaitBound SimulatedWorldFile::lockWaitBound() const {
    return LockWaitBound{clock_ ? clock_.get() : &systemClock(), sleeper_ ? sleeper_.get() : &systemSleeper(),
                         lockWaitBoundSeconds};
}

std::string SimulatedWorldFile::lastLockProblem() const {
    const std::lock_guard lock(cache_->mutex);
    return cache_->lockProblem;
}

SimulatedWorldFile::Snapshot SimulatedWorldFile::snapshot() const {
    // A look takes no lock: every change replaces the file by a rename, so the read sees the
    // world before a change or after it, and a writer that is stopped holds up no reader. Only a
    // world that is not there yet is made under the lock.
    if (auto world = load(false)) return world;
    auto lock = lockWorld(path_, lockWaitBound(), *cache_);
    return loadLocked();
}

nlohmann::json SimulatedWorldFile::read() const {
    return *snapshot();
}

void SimulatedWorldFile::modify(const std::function<void(nlohmann::json&)>& change) const {
    auto lock = lockWorld(path_, lockWaitBound(), *cache_);
    auto world = *loadLocked();
    change(world);
    storeLocked(std::move(world));
}

void SimulatedWorldFile::reset() const {
    auto lock = lockWorld(path_, lockWaitBound(), *cache_);
    storeLocked(makeDefaultWorld());
}

} // namespace ulvo::platform::sim
