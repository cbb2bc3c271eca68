#pragma once

namespace ulvo {

// Whether the application starts when the user logs in, as the system reports it.
struct LaunchAtLoginStatus {
    enum class Case {
        // The last request failed; `requestedEnabled` says what was asked for, `isStillEnabled`
        // whether the login item is (or is about to be) on.
        failed,
        enabled,
        disabled,
        // Registered, but the user still has to allow it.
        requiresApproval,
        // Accepted, but the system does not show the change yet.
        pendingEnabled,
        pendingDisabled,
        // The system does not find the application's login item.
        unavailable,
    };

    Case kind = Case::disabled;
    bool requestedEnabled = false;
    bool isStillEnabled = false;

    static LaunchAtLoginStatus of(Case kind) { return {kind, false, false}; }
    static LaunchAtLoginStatus failed(bool requestedEnabled, bool isStillEnabled) {
        return {Case::failed, requestedEnabled, isStillEnabled};
    }

    // The two flags count only for `failed`.
    bool operator==(const LaunchAtLoginStatus& other) const {
        return kind == other.kind && (kind != Case::failed || (requestedEnabled == other.requestedEnabled &&
                                                               isStillEnabled == other.isStillEnabled));
    }
};

} // namespace ulvo
