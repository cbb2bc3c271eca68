#pragma once

#include <string>

#include "Models/LaunchAtLogin/LaunchAtLoginStatus.h"

namespace ulvo {

// The outcome of switching launch at login: the resulting status and the message to show.
struct LaunchAtLoginChangeResult {
    LaunchAtLoginStatus status;
    std::string message;

    bool operator==(const LaunchAtLoginChangeResult&) const = default;
};

// Registers the application to start at login and reports whether it does. Main thread; never
// throws: failures come back as a status and a message.
class LaunchAtLoginControlling {
public:
    virtual ~LaunchAtLoginControlling() = default;

    virtual LaunchAtLoginStatus currentStatus() = 0;
    virtual LaunchAtLoginChangeResult setEnabled(bool enabled) = 0;
};

} // namespace ulvo
