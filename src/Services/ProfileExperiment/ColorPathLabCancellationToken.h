#pragma once

#include <mutex>

namespace ulvo {

// One colour-path lab request's cancellation, shared by whoever makes the request and the
// experiment that carries it out. The flag is read and set only under `lock`; the experiment holds
// the lock from its last check until its change is made, so a request cancelled before that check
// changes nothing, and cancelling waits for a change already under way.
struct ColorPathLabCancellationToken {
    std::mutex lock;
    bool isCancelled = false;

    void cancel() {
        std::lock_guard guard(lock);
        isCancelled = true;
    }
};

} // namespace ulvo
