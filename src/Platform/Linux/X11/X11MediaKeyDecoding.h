#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Linux/X11/X11KeyEvent.h"
#include "Platform/MediaKeyPlatform.h"

namespace ulvo::platform {

// The X key symbols of the keyboard's brightness and sound keys: XF86MonBrightnessUp and Down,
// XF86AudioRaiseVolume and LowerVolume, XF86AudioMute.
namespace x11MediaKeysym {
inline constexpr std::uint32_t brightnessUp = 0x1008FF02;
inline constexpr std::uint32_t brightnessDown = 0x1008FF03;
inline constexpr std::uint32_t volumeDown = 0x1008FF11;
inline constexpr std::uint32_t mute = 0x1008FF12;
inline constexpr std::uint32_t volumeUp = 0x1008FF13;
} // namespace x11MediaKeysym

inline constexpr std::array<std::uint32_t, 5> x11MediaKeysyms{
    x11MediaKeysym::brightnessUp, x11MediaKeysym::brightnessDown, x11MediaKeysym::volumeUp,
    x11MediaKeysym::volumeDown,   x11MediaKeysym::mute,
};

// The key symbols of the groups wanted: the brightness keys, then the sound keys.
std::vector<std::uint32_t> x11MediaKeysymsOf(MediaKeyGroups groups);

// The media key a key event presses: every press of one of the five keys, auto-repeated ones
// included (holding the key keeps stepping), whatever modifiers are held. Releases and other keys
// press none.
std::optional<MediaKey> decodeX11MediaKeyEvent(const X11KeyEvent& event);

} // namespace ulvo::platform
