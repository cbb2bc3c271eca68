#pragma once

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/MediaKeyPlatform.h"

namespace ulvo::platform {

// What the Wayland backend cannot do (yet), said plainly instead of pretended.

// Global key chords: a Wayland compositor lets no client grab keys for the whole desktop, so
// connect() is false and every grab is `unavailable`; the desktop's own shortcut settings must run
// the command instead.
class WaylandUnavailableGlobalHotKeyPlatform final : public GlobalHotKeyPlatform {
public:
    void setPressHandler(PressHandler handler) override;
    bool connect() override;
    KeyChordGrabOutcome grab(const KeyChord& chord) override;
    void releaseAll() override;
};

// The media keys, for the same reason: switched on they are `unavailable`, never `running`.
class WaylandUnavailableMediaKeyPlatform final : public MediaKeyPlatform {
public:
    void setPressHandler(PressHandler handler) override;
    bool requiresAsynchronousReconciliation() const override;
    MediaKeyTapStatus reconcile(bool enabled) override;
};

} // namespace ulvo::platform
