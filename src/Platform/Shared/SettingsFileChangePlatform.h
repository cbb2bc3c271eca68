#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/SettingsChangePlatform.h"
#include "Platform/Shared/DescriptorWatchThread.h"
#include "Platform/Shared/PlatformEventSubscribers.h"

namespace ulvo::platform {

// Changes of the settings kept as one file (JSONFileSettingsSuite: "<suite>.json" in the settings
// folder), seen by an inotify watch on the folder. Every writer replaces the file through a rename
// (another inode) or edits it in place (other size or times), so a change is a file whose device,
// inode, size, modification or status-change time differ from how it was last seen, or a file
// that came or went. The lock files and temporary files of a write beside it are no change, and
// a burst of events that leaves the file as one new file is one notice.
//
// The first subscription opens the folder as the settings suite does (made with mode 0700 when
// missing, refused when it is another user's or open to others) and starts the watch; every
// change then reaches the subscriptions on the watcher's thread. checkForChanges() does the same
// on the calling thread, for tests that must not wait for another thread; a change reaches each
// subscription once, whichever finds it. A folder that goes away (removed, moved) ends the watch;
// the next subscription starts it again. The watch ends with this object, which must not be
// destroyed from inside one of its callbacks.
class SettingsFileChangePlatform final : public SettingsChangePlatform {
public:
    explicit SettingsFileChangePlatform(std::filesystem::path settingsFile);
    ~SettingsFileChangePlatform() override;
    SettingsFileChangePlatform(const SettingsFileChangePlatform&) = delete;
    SettingsFileChangePlatform& operator=(const SettingsFileChangePlatform&) = delete;

    // Available unless the folder cannot be watched, with why (checkForChanges() still delivers).
    PlatformEventAvailability settingsChangeAvailability() override;
    PlatformEventSubscription subscribeToSettingsChanges(std::function<void()> onChange) override;

    // Compares the file with how it was last seen and, when it changed, delivers one notice on
    // this thread.
    void checkForChanges();

    const std::filesystem::path& settingsFile() const { return file_; }

private:
    // The file's identity and times, or "absent".
    std::string fingerprint() const;
    std::uint64_t startWatchingAndReadSequence();
    std::optional<DescriptorWatchThread::Watch> openWatch();
    // On the watcher's thread: reads what the watch saw and looks at the file when it concerns
    // it. False when the folder went away, which ends the watch.
    bool readEvents(int inotifyFd);

    const std::filesystem::path file_;

    // Serialises deliveries; recursive, because a callback may check again.
    std::recursive_mutex deliveryMutex_;
    std::mutex stateMutex_;
    std::optional<std::string> lastSeen_;
    std::uint64_t sequence_ = 0;
    // Why the folder is not watched; nothing while it is (or before the first subscription).
    std::optional<std::string> watchProblem_;

    PlatformEventSubscribers<> subscribers_;
    // Last: it stops first, before what its thread uses goes.
    DescriptorWatchThread thread_;
};

} // namespace ulvo::platform
