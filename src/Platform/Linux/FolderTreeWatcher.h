#pragma once

#include <filesystem>
#include <functional>

#include "Platform/Shared/DescriptorWatchThread.h"

namespace ulvo::platform {

// Watches a folder and the folders directly inside it, and calls `onChange`
// on its own thread after every batch of changes (files written, moved in,
// removed; folders added or removed). The folder is created when it does not
// exist yet.
class FolderTreeWatcher {
public:
    FolderTreeWatcher(std::filesystem::path root, std::function<void()> onChange);

    // True when the watcher runs (also when it already ran).
    bool start();
    // Stops and waits for the thread, unless called from `onChange` itself.
    void stop();

private:
    std::filesystem::path root_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

} // namespace ulvo::platform
