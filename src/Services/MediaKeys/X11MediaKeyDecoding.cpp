/*
 * Maps the keysym of a key press to a brightness direction or a volume action; the type held in
 * the result later selects the handler.
 */
#include "Services/MediaKeys/X11MediaKeyDecoding.h"

namespace ulvo {

std::optional<MediaKeyPress> decodeX11MediaKeyEvent(const platform::X11KeyEvent& event) {
    // Releases give nothing, so one tap counts once.
    if (!event.pressed) return std::nullopt;
    switch (event.keysym) {
    case x11MediaKeysym::brightnessUp: return BrightnessHotKeyDirection::up;
    case x11MediaKeysym::brightnessDown: return BrightnessHotKeyDirection::down;
    case x11MediaKeysym::volumeUp: return VolumeMediaKeyAction::up;
    case x11MediaKeysym::volumeDown: return VolumeMediaKeyAction::down;
    case x11MediaKeysym::mute: return VolumeMediaKeyAction::mute;
    default: return std::nullopt;
    }
}

} // namespace ulvo
