#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/DisplayProfileChangePlatform.h"
#include "Platform/Linux/FolderTreeWatcher.h"
#include "Platform/Shared/PlatformEventSubscribers.h"

namespace ulvo::platform {

class DisplayPlatform;

// Changes of a display's colour profile on the Linux desktop, seen in the profile store's folder
// (FileColorProfilePlatform: one folder per display, named by the display's UUID, holding its
// profiles and default.json). Whoever changes a display's folder (this program, another one, the
// user with a file manager), its connected display gets one notice per change; a display whose
// UUID cannot be read is told of every change, since it may be the one. A folder of a display
// that is not connected gives no notice. Temporary files that come and go during a write do not
// count: only profiles (.icc, .icm) and default.json do.
//
// The first subscription starts an inotify watch on the folder (made when missing) and its
// display folders; every change then reaches the subscriptions on the watcher's thread.
// checkForChanges() does the same on the calling thread, for tests that must not wait for
// another thread; a change reaches each subscription once, whichever finds it. The watch ends with
// this object, which must not be destroyed from inside one of its callbacks.
class ProfileFolderChangePlatform final : public DisplayProfileChangePlatform {
public:
    ProfileFolderChangePlatform(std::filesystem::path root, std::shared_ptr<DisplayPlatform> displays);
    ~ProfileFolderChangePlatform() override;
    ProfileFolderChangePlatform(const ProfileFolderChangePlatform&) = delete;
    ProfileFolderChangePlatform& operator=(const ProfileFolderChangePlatform&) = delete;

    // Available unless the folder cannot be watched (checkForChanges() still delivers then).
    PlatformEventAvailability profileChangeAvailability() override;
    PlatformEventSubscription subscribeToProfileChanges(std::function<void(DisplayID display)> onChange) override;

    // Compares the display folders with how they were last seen and delivers, on this thread, a
    // notice for each connected display whose folder changed.
    void checkForChanges();

private:
    // Display folder name (a UUID) to a fingerprint of the files that decide its profile.
    using FolderFingerprints = std::map<std::string, std::string>;
    FolderFingerprints fingerprints() const;
    std::uint64_t startWatchingAndReadSequence();

    const std::filesystem::path root_;
    const std::shared_ptr<DisplayPlatform> displays_;

    // Serialises deliveries; recursive, because a callback may check again.
    std::recursive_mutex deliveryMutex_;
    std::mutex stateMutex_;
    std::optional<FolderFingerprints> lastSeen_;
    std::uint64_t sequence_ = 0;
    bool watcherFailed_ = false;

    PlatformEventSubscribers<DisplayID> subscribers_;
    // Last: it stops first, before what its thread uses goes.
    FolderTreeWatcher watcher_;
};

} // namespace ulvo::platform
