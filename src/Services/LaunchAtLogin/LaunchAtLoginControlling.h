#pragma once

#include <string>

#include "Models/LaunchAtLogin/QuillaneLaunchAtLoginStatus.h"

namespace ulvo {

// The outcome of switching launch at login: the resulting status and the message to show.
struct QuillaneLaunchAtLoginChangeResult {
    QuillaneLaunchAtLoginStatus status;
    std::string message;

    bool operator==(const QuillaneLaunchAtLoginChangeResult&) const = default;
};

// Registers the application to start at login and reports whether it does. Main thread; never
// throws: failures come back as a status and a message.
class LaunchAtLoginControlling {
public:
    virtual ~LaunchAtLoginControlling() = default;

    virtual QuillaneLaunchAtLoginStatus currentStatus() = 0;
    virtual QuillaneLaunchAtLoginChangeResult setEnabled(bool enabled) = 0;
};

} // namespace ulvo
