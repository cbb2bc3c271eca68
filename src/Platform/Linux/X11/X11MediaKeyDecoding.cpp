#include "Platform/Linux/X11/X11MediaKeyDecoding.h"

namespace ulvo::platform {

std::optional<MediaKey> decodeX11MediaKeyEvent(const X11KeyEvent& event) {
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
