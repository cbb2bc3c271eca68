/*
 * Answers the hot-key and media-key interfaces with fixed results and keeps no state: handlers
 * passed in are dropped, so no press is ever reported.
 */
#include "Platform/Linux/Wayland/WaylandUnavailableServices.h"

namespace ulvo::platform {

void WaylandUnavailableGlobalHotKeyPlatform::setPressHandler(PressHandler) {}

bool WaylandUnavailableGlobalHotKeyPlatform::connect() {
    return false;
}

KeyChordGrabOutcome WaylandUnavailableGlobalHotKeyPlatform::grab(const KeyChord&) {
    return KeyChordGrabOutcome::unavailable;
}

void WaylandUnavailableGlobalHotKeyPlatform::releaseAll() {}

void WaylandUnavailableMediaKeyPlatform::setPressHandler(PressHandler) {}

bool WaylandUnavailableMediaKeyPlatform::requiresAsynchronousReconciliation() const {
    return false;
}

MediaKeyTapStatus WaylandUnavailableMediaKeyPlatform::reconcile(bool enabled) {
    // Switching off succeeds, since nothing runs; only a request to switch on is answered with
    // `unavailable`.
    return enabled ? MediaKeyTapStatus::unavailable : MediaKeyTapStatus::off;
}

} // namespace ulvo::platform
