#pragma once

namespace ulvo {

// Whether the brightness and volume keys are being taken over. `starting` is what the store shows
// while a switch is under way; the interceptor itself answers with the other four.
enum class MediaKeyInterceptionStatus {
    disabled,
    starting,
    ready,
    accessibilityPermissionRequired,
    unavailable,
};

} // namespace ulvo
