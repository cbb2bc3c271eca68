#pragma once

#include "Foundation/Executor.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace ulvo {

// A small pool for work that may block (a monitor transaction, a helper
// process, a sleep). A thread is started whenever a task arrives and every
// thread is busy, up to `maximumThreadCount`; beyond that tasks wait their
// turn. Threads stay until shutdown.
class BackgroundExecutor final : public Executor {
public:
    explicit BackgroundExecutor(std::string label, std::size_t maximumThreadCount = 16);
    BackgroundExecutor(const BackgroundExecutor&) = delete;
    BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;
    // Shuts down.
    ~BackgroundExecutor() override;

    bool execute(std::function<void()> task) override;

    // Refuses new tasks, lets the queued ones run, and returns when every
    // thread has ended; a pool thread that calls it is left to end by itself.
    // Calling it again does nothing.
    void shutdown();

    const std::string& label() const { return label_; }
    // Threads started so far.
    std::size_t threadCount() const;

private:
    struct State;

    static void serve(const std::shared_ptr<State>& state);

    const std::string label_;
    const std::size_t maximumThreadCount_;
    // Shared with the threads, which may outlive this object when the pool is
    // shut down from one of them.
    const std::shared_ptr<State> state_;
    std::atomic<bool> shutDown_{false};
};

} // namespace ulvo
