#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ulvo::platform::sim {

// Watches the world file and calls `onChange` on its own thread each time any
// process replaces the file. Writes are atomic renames, so the watcher listens
// for files moved into the world's folder under the world's name.
class SimulatedWorldWatcher {
public:
    SimulatedWorldWatcher(std::filesystem::path worldPath, std::function<void()> onChange);
    ~SimulatedWorldWatcher();
    SimulatedWorldWatcher(const SimulatedWorldWatcher&) = delete;
    SimulatedWorldWatcher& operator=(const SimulatedWorldWatcher&) = delete;

    // Starts watching; true when the watcher runs (also when it already ran).
    bool start();
    // Stops and waits for the thread, unless called from `onChange` itself,
    // in which case the thread ends after the call returns.
    void stop();
    bool isRunning() const;

private:
    // What the thread uses; shared so that a thread left to finish on its own
    // never touches a destroyed watcher.
    struct Shared {
        std::string fileName;
        std::function<void()> onChange;
        std::atomic<bool> running{false};
    };
    static void run(std::shared_ptr<Shared> shared, int inotifyFd, int stopFd);

    std::filesystem::path worldPath_;
    std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_;
    std::thread thread_;
    int stopFd_ = -1;
};

} // namespace ulvo::platform::sim
