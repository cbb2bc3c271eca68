/*
 * Owns the key grabs and turns their events into handler calls. Each reconcile drops the old
 * grabs, opens a new connection and tries the known keysyms in turn; the grabs become a member
 * only once that has succeeded. Presses are decoded on the key thread and offered by type.
 */
#include "Services/MediaKeys/X11MediaKeyInterceptor.h"

#include <utility>

#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Services/MediaKeys/X11MediaKeyDecoding.h"

namespace ulvo {

X11MediaKeyInterceptor::X11MediaKeyInterceptor(std::optional<std::string> displayName,
                                               platform::X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)) {}

X11MediaKeyInterceptor::~X11MediaKeyInterceptor() {
    std::lock_guard lock(lifecycleLock_);
    grabs_.reset();
}

bool X11MediaKeyInterceptor::isIntercepting() const {
    std::lock_guard lock(lifecycleLock_);
    return grabs_ != nullptr;
}

MediaKeyInterceptionStatus X11MediaKeyInterceptor::reconcile(bool enabled) {
    std::lock_guard lock(lifecycleLock_);
    // The old grabs go before new ones are tried, because the X server would treat the old
    // connection as another client holding the keys. The key thread is joined under the lock, so a
    // press handler must not call reconcile() or isIntercepting(): each would wait for the other.
    grabs_.reset();
    if (!enabled) return MediaKeyInterceptionStatus::disabled;

    // The key thread calls this until the grabs are destroyed, which joins it before this object
    // goes.
    auto grabs = platform::X11KeyGrabs::open(
        displayName_,
        [this](const platform::X11KeyEvent& event) {
            const auto press = decodeX11MediaKeyEvent(event);
            if (!press) return;
            // What the handler answers cannot matter: the grabbed key never reaches anyone else.
            if (const auto* direction = std::get_if<BrightnessHotKeyDirection>(&*press)) {
                (void)offerBrightnessPress(*direction);
            } else {
                (void)offerVolumePress(std::get<VolumeMediaKeyAction>(*press));
            }
        },
        nullptr, limits_);
    if (!grabs) return MediaKeyInterceptionStatus::unavailable;

    bool anyGrabbed = false;
    for (const auto keysym : x11MediaKeysyms) {
        // Until the loop ends the grabs belong to a local variable, so an early return leaves
        // grabs_ null and isIntercepting() false.
        switch (grabs->grab(platform::X11KeyGrab{keysym, 0, true})) {
        case platform::X11KeyGrabOutcome::grabbed: anyGrabbed = true; break;
        case platform::X11KeyGrabOutcome::keyNotOnKeyboard: break;
        // Destroying the grabs releases the keys already taken.
        case platform::X11KeyGrabOutcome::heldByAnotherClient:
            return MediaKeyInterceptionStatus::accessibilityPermissionRequired;
        case platform::X11KeyGrabOutcome::failed: return MediaKeyInterceptionStatus::unavailable;
        }
    }
    // One key is enough: a keyboard with mute but no brightness keys still answers ready.
    if (!anyGrabbed) return MediaKeyInterceptionStatus::unavailable;
    grabs_ = std::move(grabs);
    return MediaKeyInterceptionStatus::ready;
}

} // namespace ulvo
