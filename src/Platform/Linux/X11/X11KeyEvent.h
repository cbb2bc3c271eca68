#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace ulvo::platform {

// X's core modifier bits, as key grabs and key events carry them.
namespace x11ModifierMask {
inline constexpr std::uint32_t shift = 1u << 0;
inline constexpr std::uint32_t capsLock = 1u << 1;
inline constexpr std::uint32_t control = 1u << 2;
// Alt on every common keyboard map.
inline constexpr std::uint32_t mod1 = 1u << 3;
// Super (the Windows or logo key) on every common keyboard map.
inline constexpr std::uint32_t mod4 = 1u << 6;
} // namespace x11ModifierMask

// A key to grab on the root window: a key symbol with exactly these modifiers held (the lock
// modifiers never matter), or with any modifiers at all.
struct X11KeyGrab {
    std::uint32_t keysym = 0;
    std::uint32_t modifiers = 0;
    bool anyModifiers = false;

    auto operator<=>(const X11KeyGrab&) const = default;
};

// One key event from the X server, reduced to what deciding about it needs: no Xlib types, so
// the rules that read it are pure functions tested without a server.
struct X11KeyEvent {
    // A key press; false for a release.
    bool pressed = false;
    // A press of a key that was already down: the keyboard's auto-repeat.
    bool repeated = false;
    // The key's symbol on its first level (the unshifted one: XK_l for L, XK_1 for 1).
    std::uint32_t keysym = 0;
    // The modifier bits held, without the lock modifiers (Caps Lock, Num Lock).
    std::uint32_t modifiers = 0;
    // The grab the event belongs to; nothing for another key pressed while a grabbed one is held
    // (the server then sends every key to the grabbing client).
    std::optional<X11KeyGrab> grab;

    bool operator==(const X11KeyEvent&) const = default;
};

} // namespace ulvo::platform
