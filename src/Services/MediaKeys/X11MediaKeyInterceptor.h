#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo {

// Media-key interception on the X11 desktop: while it is on, the brightness and sound keys
// (X11MediaKeyDecoding) are grabbed on the root window with any modifiers, over a connection of
// their own, and every press, auto-repeats included, is offered to its handler on that
// connection's key thread.
//
// A grab takes the key from every other program, and X offers no way to hand a key back, so a
// press no handler takes is dropped rather than passed on. Interception therefore runs only while
// it is switched on and only when no other program (a desktop's own brightness or volume
// service) holds one of the keys: then nothing is grabbed and reconcile() answers
// `accessibilityPermissionRequired`, the case where keys may not be taken over. `unavailable`:
// no X server answers, the server refused the grabs otherwise, or the keyboard map has none of
// the keys. Keys the keyboard map lacks are simply not grabbed.
//
// reconcile() waits for the server within the bounds of `limits` and belongs off the main thread; every call releases the keys
// and closes the connection first, so switching on again starts afresh.
class X11MediaKeyInterceptor final : public MediaKeyInterceptorHandlers {
public:
    // `displayName`: the X display (nothing: $DISPLAY).
    explicit X11MediaKeyInterceptor(std::optional<std::string> displayName,
                                    platform::X11ConnectionLimits limits = platform::X11KeyGrabs::defaultLimits());
    // Releases the keys and stops the key thread, waiting for it.
    ~X11MediaKeyInterceptor() override;
    X11MediaKeyInterceptor(const X11MediaKeyInterceptor&) = delete;
    X11MediaKeyInterceptor& operator=(const X11MediaKeyInterceptor&) = delete;

    bool requiresAsynchronousReconciliation() const override { return true; }
    MediaKeyInterceptionStatus reconcile(bool enabled) override;

    // Whether the keys are grabbed now.
    bool isIntercepting() const;

private:
    const std::optional<std::string> displayName_;
    const platform::X11ConnectionLimits limits_;
    // Serialises reconcile with itself and with tear-down.
    mutable std::mutex lifecycleLock_;
    std::unique_ptr<platform::X11KeyGrabs> grabs_;
};

} // namespace ulvo
