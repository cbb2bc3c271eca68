/*
 * Works both ways between media keys and X key symbols: one function lists the symbols to grab for
 * the wanted groups, the other turns a key event back into a media key.
 */
#include "Platform/Linux/X11/X11MediaKeyDecoding.h"

namespace ulvo::platform {

std::vector<std::uint32_t> x11MediaKeysymsOf(MediaKeyGroups groups) {
    std::vector<std::uint32_t> keysyms;
    if (groups.brightness)
        keysyms.insert(keysyms.end(), {x11MediaKeysym::brightnessUp, x11MediaKeysym::brightnessDown});
    if (groups.sound)
        keysyms.insert(keysyms.end(), {x11MediaKeysym::volumeUp, x11MediaKeysym::volumeDown, x11MediaKeysym::mute});
    return keysyms;
}

std::optional<MediaKey> decodeX11MediaKeyEvent(const X11KeyEvent& event) {
    // Without this test a single tap would count twice, once for the press and once for the
    // release.
    if (!event.pressed) return std::nullopt;
    switch (event.keysym) {
    case x11MediaKeysym::brightnessUp: return MediaKey::brightnessUp;
    case x11MediaKeysym::brightnessDown: return MediaKey::brightnessDown;
    case x11MediaKeysym::volumeUp: return MediaKey::volumeUp;
    case x11MediaKeysym::volumeDown: return MediaKey::volumeDown;
    case x11MediaKeysym::mute: return MediaKey::mute;
    default: return std::nullopt;
    }
}

} // namespace ulvo::platform
