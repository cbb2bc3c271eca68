#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Shared/BoundedPrivateLock.h"

namespace ulvo::platform {

// An exclusive advisory lock on a lock file, shared between processes.
// The lock is held for the lifetime of the object and released on destruction.
class FileLock {
public:
    // Blocks until the lock is held (opening the file never waits). Returns
    // nothing and sets `error` when the lock file cannot be opened or locked,
    // or is not a regular file.
    static std::optional<FileLock> acquire(const std::filesystem::path& lockPath, std::string* error = nullptr);
    // The same, but another holder is waited for within `bound` only (lockOpenFileWithin), the
    // wait that ran out said in the words every lock of Ulvo's uses, naming the file and the
    // process that holds it; `holders` says who may hold it.
    static std::optional<FileLock> acquireWithin(const std::filesystem::path& lockPath, const LockWaitBound& bound,
                                                 std::string_view holders, std::string* error = nullptr);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// One try at an exclusive advisory lock (flock) on the open file `descriptor`, never waiting:
// taken, held by another open file of it, or failed with errno saying why.
enum class ExclusiveLockTry { taken, heldElsewhere, failed };
ExclusiveLockTry tryExclusiveLock(int descriptor);

// Gives up the advisory lock that the open file `descriptor` holds; the descriptor stays open.
void releaseLock(int descriptor);

// Writes `bytes` to `path` so that readers see either the old or the new file,
// never a half-written one: a temporary file in the same folder, fsync, rename,
// then fsync of the folder. Returns false and sets `error` on failure, leaving
// the old file untouched.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* error = nullptr);

// The same for a file the user chose (an export, a saved report): `error` then says the step, the
// file and the cause in the words of atomicWriteFailureText, which the interface shows in its
// language.
bool writeChosenFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                               std::string* error = nullptr);

class PrivateFolder;

// The same in a folder already checked and held open (openPrivateFolder), so that the temporary
// file (".<name>.XXXXXX", mode 0600, never through a link) and the rename land in the folder that
// was checked, whatever is done to its path meanwhile.
bool writeFileAtomicallyIn(const PrivateFolder& folder, const std::string& name, const std::string& bytes,
                           std::string* error = nullptr);

// Why writing `file` failed with `error` (an errno), in words that name the file and, for a full
// disk or an exhausted quota, the file system and where it is mounted, with what to do.
std::string fileWriteFailureText(const std::string& what, const std::filesystem::path& file, int error);

// The step of writeFileAtomicallyIn (or writeChosenFileAtomically) that failed.
enum class AtomicWriteStep { createTemporary, write, setMode, flush, close, replace, flushFolder };

// Why `step` failed for `file` with `error` (an errno) in writeFileAtomicallyIn: the file and the
// step, the cause, and what to do where the user can (a full disk or an exhausted quota names the
// file system and where it is mounted; a folder that refuses a new file says how to make it
// writable). In Korean, as every text of the settings is written: the interface shows it in its
// language, and commands whose messages are English translate it.
std::string atomicWriteFailureText(AtomicWriteStep step, const std::filesystem::path& file, int error);

// Reads a whole regular file, without ever waiting to open it. Returns nothing
// when it does not exist, cannot be read or is not a regular file (a named
// pipe, a device, a folder).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace ulvo::platform
