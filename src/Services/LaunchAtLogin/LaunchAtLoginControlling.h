#pragma once

#include "Services/LaunchAtLogin/QuillaneLaunchAtLoginStatus.h"

namespace ulvo {

// The application's login item. The truth is the system's record, read afresh on every call.
// Called on the main thread; the calls are synchronous and never throw: a failure comes back as
// a status and its message.
class LaunchAtLoginControlling {
public:
    virtual ~LaunchAtLoginControlling() = default;

    // The login item's current status (never `failed` or pending: those only result from a change).
    virtual QuillaneLaunchAtLoginStatus status() const = 0;

    // Registers (true) or unregisters (false) the login item when needed.
    virtual QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) = 0;
};

} // namespace ulvo
