#pragma once

#include <functional>

namespace ulvo {

// Somewhere to run work off the main thread.
class Executor {
public:
    virtual ~Executor() = default;

    // Queues `task`. Returns false, dropping the task unrun, once the
    // executor is shutting down.
    virtual bool execute(std::function<void()> task) = 0;
};

} // namespace ulvo
