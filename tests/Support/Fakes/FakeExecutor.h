#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "Foundation/Executor.h"

namespace ulvo::test {

// An executor without threads of its own. Running inline, it runs every task at once on the
// thread that hands it over, so that when a call returns its work has been done. Holding, it
// keeps the tasks until the test runs them, so that a test sees what happens on the caller's
// thread and what only happens on the executor.
class FakeExecutor final : public Executor {
public:
    enum class Mode {
        runsInline,
        holds,
    };

    explicit FakeExecutor(Mode mode = Mode::runsInline) : mode_(mode) {}

    bool execute(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            if (mode_ == Mode::holds) {
                tasks_.push_back(std::move(task));
                return true;
            }
        }
        task();
        return true;
    }

    // Runs the held tasks in order, including those they hand over, until none is left.
    void runAll() {
        while (true) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

private:
    const Mode mode_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace ulvo::test
