#pragma once

#include "Foundation/MainQueue.h"
#include "Foundation/MonotonicTime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ulvo {

// The main queue of the command line: a plain run loop on the thread that
// calls run(), with delays measured on the real monotonic clock.
class RunLoopMainQueue final : public MainQueue {
public:
    // The constructing thread counts as the main thread until run() is
    // called; from then on the thread that runs the loop does.
    RunLoopMainQueue();
    RunLoopMainQueue(const RunLoopMainQueue&) = delete;
    RunLoopMainQueue& operator=(const RunLoopMainQueue&) = delete;

    void post(std::function<void()> task) override;
    ScheduledTask postAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;

    // Runs tasks on the calling thread as they fall due, until stop().
    void run();
    // Makes the running loop return after the task in progress, or the next
    // run() return at once when none is running, so a stop that comes before
    // run() is never lost. Tasks not yet run stay queued. Safe from any thread.
    void stop();

private:
    using Key = std::pair<MonotonicInstant, std::uint64_t>;

    std::shared_ptr<detail::ScheduledTaskState> schedule(MonotonicInstant due, std::function<void()> task);

    std::atomic<std::thread::id> mainThread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::uint64_t nextSequence_ = 0;
    std::map<Key, std::shared_ptr<detail::ScheduledTaskState>> tasks_;
};

} // namespace ulvo
