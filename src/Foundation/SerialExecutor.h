#pragma once

#include "Foundation/Executor.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace ulvo {

// A lane: tasks run one at a time, in the order they were queued, on one
// thread of its own.
class SerialExecutor final : public Executor {
public:
    explicit SerialExecutor(std::string label);
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;
    // Shuts down.
    ~SerialExecutor() override;

    bool execute(std::function<void()> task) override;

    // Refuses new tasks, lets the queued ones run, and returns when the last
    // has ended. From a task of this lane it returns at once instead (the
    // queued tasks still run). Calling it again does nothing.
    void shutdown();

    const std::string& label() const { return label_; }
    // Whether the calling thread is this lane's thread.
    bool isCurrent() const { return std::this_thread::get_id() == threadID_; }

private:
    struct State;

    const std::string label_;
    // Shared with the thread, which may outlive this object when the lane
    // is shut down from its own thread.
    const std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id threadID_;
    std::atomic<bool> shutDown_{false};
};

} // namespace ulvo
