#pragma once

#include <string>

namespace ulvo {

// Whether the application opens when the user logs in, as the system's login-item record says.
// Two values are equal when they are the same case and, for `failed`, have the same fields.
struct QuillaneLaunchAtLoginStatus {
    enum class Kind {
        // The last request failed (see the two fields).
        failed,
        enabled,
        disabled,
        // Registered, but the user still has to allow it in the system's login-item settings.
        requiresApproval,
        // An enable was accepted but the system does not show it yet.
        pendingEnabled,
        // A disable was accepted but the system does not show it yet.
        pendingDisabled,
        // The system does not find the application's login item.
        unavailable,
    };

    Kind kind = Kind::disabled;
    // Only for `failed`: whether an enable (true) or a disable was asked for.
    bool requestedEnabled = false;
    // Only for `failed`: whether the login item is still on, or about to be.
    bool isStillEnabled = false;

    static QuillaneLaunchAtLoginStatus failed(bool requestedEnabled, bool isStillEnabled) {
        return {Kind::failed, requestedEnabled, isStillEnabled};
    }
    static QuillaneLaunchAtLoginStatus of(Kind kind) { return {kind, false, false}; }

    // The Korean message shown after a change ended in this status; the general failure text of
    // the requested direction for `failed`.
    std::string message() const;

    bool operator==(const QuillaneLaunchAtLoginStatus&) const = default;
};

// The outcome of a change: the resulting status and the message to show.
struct QuillaneLaunchAtLoginChangeResult {
    QuillaneLaunchAtLoginStatus status;
    std::string message;

    bool operator==(const QuillaneLaunchAtLoginChangeResult&) const = default;
};

} // namespace ulvo
