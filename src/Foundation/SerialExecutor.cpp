/*
 * Runs tasks one at a time, in the order queued, on a thread of its own. execute and shutdown
 * reach that thread through a State it co-owns, so it can finish even after one of its own tasks
 * destroys the executor. After shutdown new tasks are refused, while those already queued still
 * run.
 */
#include "Foundation/SerialExecutor.h"

#include "Foundation/ThreadName.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace ulvo {

struct SerialExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
};

SerialExecutor::SerialExecutor(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, label = label_] {
        nameCurrentThread(label);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
                // An empty queue here means stopping is set, so the thread ends only once the
                // queue is drained.
                if (state->tasks.empty()) {
                    return;
                }
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
            }
            task();
        }
    });
    threadID_ = thread_.get_id();
}

SerialExecutor::~SerialExecutor() {
    shutdown();
}

bool SerialExecutor::execute(std::function<void()> task) {
    // Everything under the lock: a task may destroy this lane as soon as it
    // is queued, so nothing of it may be touched afterwards.
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) {
        return false;
    }
    state_->tasks.push_back(std::move(task));
    state_->wake.notify_one();
    return true;
}

void SerialExecutor::shutdown() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Only the first call joins or detaches; the destructor's call after an explicit shutdown()
    // ends here.
    if (shutDown_.exchange(true)) {
        return;
    }
    if (isCurrent()) {
        // A thread cannot join itself.
        thread_.detach();
    } else {
        thread_.join();
    }
}

} // namespace ulvo
