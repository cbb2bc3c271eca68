#include "Platform/Linux/X11/X11MediaKeyPlatform.h"

#include <utility>

#include "Platform/Linux/X11/X11MediaKeyDecoding.h"

namespace ulvo::platform {

X11MediaKeyPlatform::X11MediaKeyPlatform(std::optional<std::string> displayName, X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)) {}

X11MediaKeyPlatform::~X11MediaKeyPlatform() {
    std::lock_guard lock(lifecycleLock_);
    grabs_.reset();
}

void X11MediaKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

bool X11MediaKeyPlatform::isIntercepting() const {
    std::lock_guard lock(lifecycleLock_);
    return grabs_ != nullptr;
}

MediaKeyTapStatus X11MediaKeyPlatform::reconcile(bool enabled) {
    return reconcileGroups(MediaKeyGroups{enabled, enabled});
}

MediaKeyTapStatus X11MediaKeyPlatform::reconcileGroups(MediaKeyGroups wanted) {
    std::lock_guard lock(lifecycleLock_);
    grabs_.reset();
    if (!wanted.any()) return MediaKeyTapStatus::off;

    // The key thread calls this until the grabs are destroyed, which joins it before this object
    // goes.
    auto grabs = X11KeyGrabs::open(
        displayName_,
        [this](const X11KeyEvent& event) {
            const auto key = decodeX11MediaKeyEvent(event);
            if (!key) return;
            // What the handler answers cannot matter: the grabbed key never reaches anyone else.
            (void)pressHandler_.call(*key);
        },
        nullptr, limits_);
    if (!grabs) return MediaKeyTapStatus::unavailable;

    bool anyGrabbed = false;
    for (const auto keysym : x11MediaKeysymsOf(wanted)) {
        switch (grabs->grab(X11KeyGrab{keysym, 0, true})) {
        case X11KeyGrabOutcome::grabbed: anyGrabbed = true; break;
        case X11KeyGrabOutcome::keyNotOnKeyboard: break;
        // Destroying the grabs releases the keys already taken.
        case X11KeyGrabOutcome::heldByAnotherClient: return MediaKeyTapStatus::notPermitted;
        case X11KeyGrabOutcome::failed: return MediaKeyTapStatus::unavailable;
        }
    }
    if (!anyGrabbed) return MediaKeyTapStatus::unavailable;
    grabs_ = std::move(grabs);
    return MediaKeyTapStatus::running;
}

} // namespace ulvo::platform
