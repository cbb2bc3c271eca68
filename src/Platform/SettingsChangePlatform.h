#pragma once

#include <functional>

#include "Platform/PlatformEventSubscription.h"

namespace ulvo::platform {

// A change of the application's stored settings, whoever made it: a command line that applied a
// preset or a desired state, another tool of this user, or this process itself. What a window
// shows as saved may then differ from what is stored, so the stored settings are worth reading
// again. The notice says only that the stored settings changed, not what changed and not who
// changed them: a listener reads them again and compares with what it holds, so that its own
// saves change nothing.
//
// A burst of writes (a command that saves several times) may be told as one notice or as several;
// a write that leaves the stored settings as they were (a lock taken and let go) is never told.
//
// Threads, order, stopping and what is never done: as for every platform event
// (PlatformEventSubscription.h). Calls may come from any thread.
class SettingsChangePlatform {
public:
    virtual ~SettingsChangePlatform() = default;

    // Whether changes are reported here, and if not why.
    virtual PlatformEventAvailability settingsChangeAvailability() = 0;

    // Calls `onChange` for every change after this call while the subscription lives. An empty
    // callback gives a subscription that holds nothing.
    virtual PlatformEventSubscription subscribeToSettingsChanges(std::function<void()> onChange) = 0;
};

} // namespace ulvo::platform
