#pragma once

#include <filesystem>
#include <functional>

#include "Platform/Shared/DescriptorWatchThread.h"

namespace ulvo::platform::sim {

// Watches the world file and calls `onChange` on its own thread each time any
// process replaces the file. Writes are atomic renames, so the watcher listens
// for files moved into the world's folder under the world's name.
class SimulatedWorldWatcher {
public:
    SimulatedWorldWatcher(std::filesystem::path worldPath, std::function<void()> onChange);

    // Starts watching; true when the watcher runs (also when it already ran).
    bool start();
    // Stops and waits for the thread, unless called from `onChange` itself,
    // in which case the thread ends after the call returns.
    void stop();
    bool isRunning() const;

private:
    std::filesystem::path worldPath_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

} // namespace ulvo::platform::sim
