#pragma once

#include "Foundation/MainQueue.h"
#include "Foundation/ManualClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ulvo {

// A main queue for tests: nothing runs until the test drives it from the
// thread that created it (which is then the main thread), and time is the
// virtual time of a ManualClock. Tasks may be posted from any thread.
class ManualMainQueue final : public MainQueue {
public:
    // With a clock of its own.
    ManualMainQueue();
    // On a clock shared with the code under test (and its VirtualSleepers).
    explicit ManualMainQueue(ManualClock& clock);
    // Tasks that never ran are cancelled, which lets go of what they capture: a task whose
    // handle is kept inside its own captures (a time-out that answers a race) would otherwise
    // keep itself alive.
    ~ManualMainQueue() override;
    ManualMainQueue(const ManualMainQueue&) = delete;
    ManualMainQueue& operator=(const ManualMainQueue&) = delete;

    void post(std::function<void()> task) override;
    ScheduledTask postAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;

    // Runs every task that is due now, including those the tasks post, until
    // none is left. Time does not move. Returns how many tasks ran.
    std::size_t runUntilIdle();

    // Moves time forward by `seconds`, running the tasks that fall due on the
    // way in order; the clock shows each task's due time while it runs.
    // Returns how many tasks ran.
    std::size_t advance(double seconds);

    // Runs due tasks and waits for tasks posted from other threads until
    // `condition` holds. The condition is checked after each round of tasks,
    // after every post from another thread (due or not) and after each
    // `quietPause` of real time without one, so that a condition that moves
    // time reaches the tasks set for later. Time moves only when the
    // condition moves it. Returns false when the condition still fails after
    // `safetyLimit` of real time: a safety net for a failing test, nothing to
    // rely on.
    bool runUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds safetyLimit = std::chrono::seconds(10),
                  std::chrono::milliseconds quietPause = std::chrono::seconds(1));

    Date now() const { return clock_.now(); }
    ManualClock& clock() { return clock_; }

    // Tasks posted and neither run nor cancelled, due or not.
    std::size_t pendingTaskCount() const;

private:
    using Key = std::pair<MonotonicInstant, std::uint64_t>;

    // Removes and returns the first task due at or before `limit`.
    std::shared_ptr<detail::ScheduledTaskState> takeDueTask(MonotonicInstant limit);
    std::shared_ptr<detail::ScheduledTaskState> schedule(MonotonicInstant due, std::function<void()> task);

    std::unique_ptr<ManualClock> ownedClock_;
    ManualClock& clock_;
    const std::thread::id mainThread_;

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::uint64_t nextSequence_ = 0;
    // How many tasks other threads have posted: what runUntil waits for.
    std::uint64_t postsFromOtherThreads_ = 0;
    std::map<Key, std::shared_ptr<detail::ScheduledTaskState>> tasks_;
};

} // namespace ulvo
