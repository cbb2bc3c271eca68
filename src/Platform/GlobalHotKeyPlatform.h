#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace ulvo::platform {

// The modifier keys of a key chord, one bit each, named as the stored hot keys name them.
namespace keyChordModifier {
inline constexpr std::uint32_t control = 1u << 0;
inline constexpr std::uint32_t option = 1u << 1;
inline constexpr std::uint32_t command = 1u << 2;
inline constexpr std::uint32_t shift = 1u << 3;
} // namespace keyChordModifier

// A key with modifiers held, as stored hot keys keep it: the virtual key code of the keyboard it
// was recorded on and the set of modifiers (keyChordModifier bits). Each window system turns it
// into a key of its own keyboard; two chords are one key exactly when they are equal.
struct KeyChord {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    auto operator<=>(const KeyChord&) const = default;
};

// What became of one grab.
enum class KeyChordGrabOutcome {
    grabbed,
    // Another program holds the chord.
    heldElsewhere,
    // The chord's key has no counterpart on this keyboard (a modifier key alone, a code no key has).
    notOnKeyboard,
    // No chord can be grabbed now: the window system cannot be reached, or it refused otherwise.
    unavailable,
};

// System-wide key chords: while a chord is grabbed, its presses reach this object's handler and
// no other program. It knows nothing of what a chord does; the hot-key registrar decides that.
//
// Threads: connect(), grab() and releaseAll() come from one thread (the main thread) and may
// wait for the window system, within bounds. Presses are read on a thread of the implementation's
// own, which calls the handler.
class GlobalHotKeyPlatform {
public:
    // Called on the key thread, once for each press of a grabbed chord (not again while it is
    // held, never for a release). Must return quickly and never call this object.
    using PressHandler = std::function<void(const KeyChord& chord)>;

    virtual ~GlobalHotKeyPlatform() = default;

    // Installs the handler (nothing: presses are dropped). Returns once no call of the handler it
    // replaces runs any more, so whoever installed a handler may go once it has replaced it.
    virtual void setPressHandler(PressHandler handler) = 0;

    // Makes ready to grab: connects to the window system when no connection is open (tried again
    // on every call, so a window system that comes back is used again) and starts reading
    // presses. False when no chord can be grabbed now.
    virtual bool connect() = 0;

    // Grabs the chord; a chord this object holds already answers `grabbed` again.
    virtual KeyChordGrabOutcome grab(const KeyChord& chord) = 0;

    // Releases every chord this object holds.
    virtual void releaseAll() = 0;
};

} // namespace ulvo::platform
