/*
 * Holds one lock in either of two forms, a locked file or a callable to run at the end, and gives
 * it up through a single release() path. acquire() wraps a BoundedLockFile; moves hand both
 * members over, so exactly one object is left to release them.
 */
#include "Services/DesiredState/DisplayDesiredStateApplyLock.h"

#include <utility>

namespace ulvo {

DisplayDesiredStateApplyLock::DisplayDesiredStateApplyLock(std::function<void()> release)
    : release_(std::move(release)) {}

DisplayDesiredStateApplyLock::DisplayDesiredStateApplyLock(BoundedLockFile file) : file_(std::move(file)) {}

// A moved-from std::optional stays engaged, so std::exchange is used to empty the source; its
// destructor then finds nothing to release.
DisplayDesiredStateApplyLock::DisplayDesiredStateApplyLock(DisplayDesiredStateApplyLock&& other) noexcept
    : file_(std::exchange(other.file_, std::nullopt)), release_(std::exchange(other.release_, nullptr)) {}

DisplayDesiredStateApplyLock& DisplayDesiredStateApplyLock::operator=(DisplayDesiredStateApplyLock&& other) noexcept {
    if (this != &other) {
        // The lock already held is given up before the new one is taken over; the self-check above
        // keeps an object from releasing its own lock here.
        release();
        file_ = std::exchange(other.file_, std::nullopt);
        release_ = std::exchange(other.release_, nullptr);
    }
    return *this;
}

DisplayDesiredStateApplyLock::~DisplayDesiredStateApplyLock() {
    release();
}

void DisplayDesiredStateApplyLock::release() {
    file_.reset();
    if (release_) {
        // The member is cleared before the callable runs, so a second or nested release() does not
        // run it again.
        std::exchange(release_, nullptr)();
    }
}

std::optional<DisplayDesiredStateApplyLock> DisplayDesiredStateApplyLock::acquire(const std::filesystem::path& path,
                                                                                  const Clock& clock, Sleeper& sleeper,
                                                                                  double waitSeconds,
                                                                                  std::string* error) {
    auto file = BoundedLockFile::acquire(path, clock, sleeper, waitSeconds, pollIntervalSeconds, error,
                                         "다른 display-config apply 또는 rollback");
    if (!file) {
        return std::nullopt;
    }
    return DisplayDesiredStateApplyLock(std::move(*file));
}

std::string DisplayDesiredStateApplyLock::lockFileName(std::string_view storageKey) {
    return BoundedLockFile::fileName("ulvo-display-config-", storageKey);
}

} // namespace ulvo
