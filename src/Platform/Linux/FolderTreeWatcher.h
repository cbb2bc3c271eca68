#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ulvo::platform {

// Watches a folder and the folders directly inside it, and calls `onChange`
// on its own thread after every batch of changes (files written, moved in,
// removed; folders added or removed). The folder is created when it does not
// exist yet.
class FolderTreeWatcher {
public:
    FolderTreeWatcher(std::filesystem::path root, std::function<void()> onChange);
    ~FolderTreeWatcher();
    FolderTreeWatcher(const FolderTreeWatcher&) = delete;
    FolderTreeWatcher& operator=(const FolderTreeWatcher&) = delete;

    // True when the watcher runs (also when it already ran).
    bool start();
    // Stops and waits for the thread, unless called from `onChange` itself.
    void stop();

private:
    struct Shared {
        std::filesystem::path root;
        std::function<void()> onChange;
    };
    static void run(std::shared_ptr<Shared> shared, int inotifyFd, int stopFd);

    std::shared_ptr<Shared> shared_;
    std::mutex mutex_;
    std::thread thread_;
    int stopFd_ = -1;
};

} // namespace ulvo::platform
