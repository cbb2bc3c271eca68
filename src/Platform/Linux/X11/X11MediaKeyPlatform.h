#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Platform/MediaKeyPlatform.h"
#include "Platform/Shared/HandlerSlot.h"

namespace ulvo::platform {

// The media keys on the X11 desktop: while switched on, the keys of the groups wanted (the
// brightness keys, the sound keys; X11MediaKeyDecoding) are grabbed on the root window with any
// modifiers, over a connection of their own, and every press, auto-repeats included, is offered
// to the handler on that connection's key thread.
//
// A grab takes the key from every other program, and X offers no way to hand a key back, so a
// press the handler does not take is dropped rather than passed on. The keys of a group are
// therefore taken only while the feature that serves them is on (the desktop's volume keys stay
// its own while only the brightness keys are wanted), and only when no other program (a
// desktop's own brightness or volume service) holds one of the keys wanted: then nothing is
// grabbed and reconcile answers `notPermitted`, the case where keys may not be taken over. A key
// of a group that is not wanted may be held by anyone. `unavailable`: no X server answers, the
// server refused the grabs otherwise, or the keyboard map has none of the keys wanted. Keys the
// keyboard map lacks are simply not grabbed.
//
// Reconciling waits for the server within the bounds of `limits` and belongs off the main thread;
// every call releases the keys and closes the connection first, so switching on again (or
// trying again once another program let go of a key) starts afresh.
class X11MediaKeyPlatform final : public MediaKeyPlatform {
public:
    // `displayName`: the X display (nothing: $DISPLAY).
    explicit X11MediaKeyPlatform(std::optional<std::string> displayName,
                                 X11ConnectionLimits limits = X11KeyGrabs::defaultLimits());
    // Releases the keys and stops the key thread, waiting for it.
    ~X11MediaKeyPlatform() override;
    X11MediaKeyPlatform(const X11MediaKeyPlatform&) = delete;
    X11MediaKeyPlatform& operator=(const X11MediaKeyPlatform&) = delete;

    void setPressHandler(PressHandler handler) override;
    bool requiresAsynchronousReconciliation() const override { return true; }
    // Every group, or none.
    MediaKeyTapStatus reconcile(bool enabled) override;
    MediaKeyTapStatus reconcileGroups(MediaKeyGroups wanted) override;

    // Whether keys are grabbed now.
    bool isIntercepting() const;

private:
    const std::optional<std::string> displayName_;
    const X11ConnectionLimits limits_;
    HandlerSlot<bool(MediaKey)> pressHandler_;
    // Serialises reconcile with itself and with tear-down.
    mutable std::mutex lifecycleLock_;
    std::unique_ptr<X11KeyGrabs> grabs_;
};

} // namespace ulvo::platform
