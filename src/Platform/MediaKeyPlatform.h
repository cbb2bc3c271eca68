#pragma once

#include <functional>

namespace ulvo::platform {

// The keyboard's brightness and sound keys.
enum class MediaKey {
    brightnessUp,
    brightnessDown,
    volumeUp,
    volumeDown,
    mute,
};

// Where taking over the media keys stands after a switch.
enum class MediaKeyTapStatus {
    // Not switched on.
    off,
    // The keys are taken over: every press reaches the handler.
    running,
    // Taking over could not start (no window system to ask, or it refused).
    unavailable,
    // The process may not take the keys over (another program holds them, or the system has not
    // granted the permission); nothing is held.
    notPermitted,
    // The desktop, which binds keys for programs (its shortcut portal), kept some or all of the
    // keys asked for; nothing is held.
    keptByDesktop,
};

// Which of the media keys are wanted: the brightness keys and the sound keys (volume up, volume
// down, mute) are switched on and off separately, each by the feature that serves it.
struct MediaKeyGroups {
    bool brightness = false;
    bool sound = false;

    bool any() const { return brightness || sound; }
    bool operator==(const MediaKeyGroups&) const = default;
};

// Takes over the keyboard's media keys while it is switched on: every press is offered, on the
// implementation's own key thread and synchronously, to the handler; a press the handler takes
// (true) is swallowed, any other goes on to the system where the window system lets a key go on.
class MediaKeyPlatform {
public:
    // Called on the key thread, for every press (the keyboard's repeats included); must return
    // quickly, only decide whether to take the press, and never call this object.
    using PressHandler = std::function<bool(MediaKey key)>;

    virtual ~MediaKeyPlatform() = default;

    // Installs the handler (nothing: every press passes). Any thread. Returns once no call of the
    // handler it replaces runs any more, so whoever installed a handler may go once it has
    // replaced it.
    virtual void setPressHandler(PressHandler handler) = 0;

    // Whether reconcile() may block (then it belongs off the main thread).
    virtual bool requiresAsynchronousReconciliation() const = 0;

    // Stops any running take-over, then starts it again when `enabled`; `off` when not enabled.
    // May block for about a second; never throws.
    virtual MediaKeyTapStatus reconcile(bool enabled) = 0;

    // As reconcile(), for the keys of the groups wanted only (`off` when none is). Where every
    // key press is merely offered and a press nobody takes goes on unchanged, taking over all
    // the keys costs other programs nothing, and that is what an implementation that does not
    // override this does. Where taking a key over takes it from every other program (X11 key
    // grabs), the keys of a group that is not wanted are left alone.
    virtual MediaKeyTapStatus reconcileGroups(MediaKeyGroups wanted) { return reconcile(wanted.any()); }
};

} // namespace ulvo::platform
