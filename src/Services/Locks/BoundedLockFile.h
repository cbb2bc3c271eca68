#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"
#include "Platform/Shared/BoundedPrivateLock.h"

namespace ulvo {

// An exclusive flock on a lock file that holds no data, released (and the file closed) when the
// object goes. Taking it never waits without bound: another holder is waited for by polling
// until `waitSeconds` have passed on `clock`, so a stuck writer elsewhere makes a save fail
// instead of freezing the caller. (platform::FileLock, by contrast, waits as long as the holder
// keeps its lock: it guards short internal writes of the platform stand-ins only.)
class BoundedLockFile {
public:
    // Opens `path` for reading and writing, creating it with mode 0600 when missing, in a folder
    // that must be this user's alone (platform::openPrivateFolder: made with mode 0700 when
    // missing; refused when it belongs to another user, when others may write to it, or when it
    // is another user's symbolic link), and refusing a symbolic link, anything that is not a
    // regular file, another user's file, or a file that others may open in the lock file's place
    // (platform::openPrivateLockFile). Nothing when the file cannot be opened, the lock call
    // fails, or the wait runs out; then `problem` gets one or two sentences that name the path,
    // what is wrong (whose it is, its mode, what it is instead) and what to do. `holders` names
    // who may hold the lock meanwhile, for the sentence that says the wait ran out.
    static std::optional<BoundedLockFile> acquire(const std::filesystem::path& path, const Clock& clock,
                                                  Sleeper& sleeper, double waitSeconds, double pollIntervalSeconds,
                                                  std::string* problem = nullptr,
                                                  std::string_view holders = "다른 프로세스");

    // `prefix`, then `storageKey` with every scalar that is not a letter, mark or digit replaced
    // by "_" and cut to its first 96 scalars, then ".lock": a name that is safe in any folder
    // and the same for every process that locks the same key.
    static std::string fileName(std::string_view prefix, std::string_view storageKey);

    BoundedLockFile(BoundedLockFile&& other) noexcept;
    BoundedLockFile& operator=(BoundedLockFile&& other) noexcept;
    BoundedLockFile(const BoundedLockFile&) = delete;
    BoundedLockFile& operator=(const BoundedLockFile&) = delete;
    ~BoundedLockFile();

private:
    explicit BoundedLockFile(int descriptor) : descriptor_(descriptor) {}
    void release() noexcept;

    int descriptor_ = -1;
};

} // namespace ulvo
