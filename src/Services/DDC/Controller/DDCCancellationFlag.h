#pragma once

#include <mutex>

namespace ulvo {

// Whether the task of one lane operation has been cancelled. Only the task's cancellation
// handler sets it; the operation reads it between transactions, so a cancelled probe stops
// before its next code instead of in the middle of one.
class DDCCancellationFlag {
public:
    void set() {
        std::lock_guard guard(lock_);
        cancelled_ = true;
    }

    bool isSet() const {
        std::lock_guard guard(lock_);
        return cancelled_;
    }

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
};

} // namespace ulvo
