#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Services/Locks/BoundedLockFile.h"
#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// The one lock that a desired-state apply and a rollback hold, across processes, from reading the
// rollback record to their last write. Without it, two applies running at once could each store
// a rollback record and then restore "their" previous record over the other's verified one, or
// capture previous values that the other was about to replace.
//
// It is an exclusive lock on a file beside the preferences lock (in the settings folder) and taken
// the same way (BoundedLockFile: mode 0600 in a folder of the user's alone, no symbolic link, a
// bounded wait, an interrupted call retried). The lock is released when the object goes away (or
// the process ends).
class DisplayDesiredStateApplyLock {
public:
    // How long acquire() waits for another holder, and how often it tries meanwhile.
    static constexpr double defaultWaitSeconds = platform::lockWaitBoundSeconds;
    static constexpr double pollIntervalSeconds = 0.01;

    // A lock that only runs `release` when it goes away; for stand-ins of the rollback store.
    explicit DisplayDesiredStateApplyLock(std::function<void()> release);

    DisplayDesiredStateApplyLock(DisplayDesiredStateApplyLock&& other) noexcept;
    DisplayDesiredStateApplyLock& operator=(DisplayDesiredStateApplyLock&& other) noexcept;
    DisplayDesiredStateApplyLock(const DisplayDesiredStateApplyLock&) = delete;
    DisplayDesiredStateApplyLock& operator=(const DisplayDesiredStateApplyLock&) = delete;
    ~DisplayDesiredStateApplyLock();

    // Takes the exclusive lock on `path`, waiting at most `waitSeconds` (on `clock`, sleeping on
    // `sleeper` between tries) while another holder has it. Nothing, with a description in
    // `error` that names the file, what is wrong and what to do (BoundedLockFile::acquire), when
    // the file or its folder cannot be trusted, the file cannot be opened or locked, or the wait
    // ends first.
    static std::optional<DisplayDesiredStateApplyLock> acquire(const std::filesystem::path& path, const Clock& clock,
                                                               Sleeper& sleeper, double waitSeconds,
                                                               std::string* error = nullptr);

    // "ulvo-display-config-", `storageKey` with every scalar that is not a letter, mark or digit
    // replaced by "_" and cut to its first 96 scalars, then ".lock"; the same rule as the
    // preferences lock, so both live side by side under predictable names.
    static std::string lockFileName(std::string_view storageKey);

private:
    explicit DisplayDesiredStateApplyLock(BoundedLockFile file);
    void release();

    std::optional<BoundedLockFile> file_;
    std::function<void()> release_;
};

} // namespace ulvo
