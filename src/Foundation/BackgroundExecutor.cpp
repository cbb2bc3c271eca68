#include "Foundation/BackgroundExecutor.h"

#include "Foundation/ThreadName.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ulvo {

struct BackgroundExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::vector<std::thread> threads;
    std::size_t idleThreadCount = 0;
    std::size_t startedThreadCount = 0;
    bool stopping = false;
};

BackgroundExecutor::BackgroundExecutor(std::string label, std::size_t maximumThreadCount)
    : label_(std::move(label)), maximumThreadCount_(std::max<std::size_t>(maximumThreadCount, 1)),
      state_(std::make_shared<State>()) {}

BackgroundExecutor::~BackgroundExecutor() {
    shutdown();
}

bool BackgroundExecutor::execute(std::function<void()> task) {
    // Everything under the lock: a task may destroy this executor as soon as
    // it is queued, so nothing of it may be touched afterwards.
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) {
        return false;
    }
    state_->tasks.push_back(std::move(task));
    // Idle threads that have been woken but have not yet taken a task still
    // count as idle, so compare with the waiting tasks, not with one.
    if (state_->tasks.size() > state_->idleThreadCount && state_->startedThreadCount < maximumThreadCount_) {
        ++state_->startedThreadCount;
        state_->threads.emplace_back([state = state_, label = label_] {
            nameCurrentThread(label);
            serve(state);
        });
    } else {
        state_->wake.notify_one();
    }
    return true;
}

void BackgroundExecutor::serve(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(state->mutex);
            ++state->idleThreadCount;
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            --state->idleThreadCount;
            if (state->tasks.empty()) {
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

void BackgroundExecutor::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        if (!shutDown_.exchange(true)) {
            threads.swap(state_->threads);
        }
    }
    state_->wake.notify_all();
    for (auto& thread : threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

std::size_t BackgroundExecutor::threadCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->startedThreadCount;
}

} // namespace ulvo
