#include "Platform/Linux/Portal/PortalShortcutTriggers.h"

#include <cstdint>
#include <utility>

#include <X11/keysym.h>

#include "Platform/Linux/HotKeySymbols.h"

namespace ulvo::platform {
namespace {

// The xkbcommon names of the symbols that stored key codes map to (HotKeySymbols holds which
// key code is which symbol; the names are the keysym names without their prefix).
constexpr std::pair<std::uint32_t, const char*> portalKeysymNameRows[] = {
    {XK_equal, "equal"},
    {XK_minus, "minus"},
    {XK_bracketright, "bracketright"},
    {XK_bracketleft, "bracketleft"},
    {XK_apostrophe, "apostrophe"},
    {XK_semicolon, "semicolon"},
    {XK_backslash, "backslash"},
    {XK_comma, "comma"},
    {XK_slash, "slash"},
    {XK_period, "period"},
    {XK_grave, "grave"},
    {XK_space, "space"},
    {XK_Return, "Return"},
    {XK_Tab, "Tab"},
    {XK_BackSpace, "BackSpace"},
    {XK_Escape, "Escape"},
    {XK_Clear, "Clear"},
    {XK_KP_Decimal, "KP_Decimal"},
    {XK_KP_Multiply, "KP_Multiply"},
    {XK_KP_Add, "KP_Add"},
    {XK_KP_Divide, "KP_Divide"},
    {XK_KP_Enter, "KP_Enter"},
    {XK_KP_Subtract, "KP_Subtract"},
    {XK_KP_Equal, "KP_Equal"},
    {XK_Insert, "Insert"},
    {XK_Home, "Home"},
    {XK_Prior, "Prior"},
    {XK_Delete, "Delete"},
    {XK_End, "End"},
    {XK_Next, "Next"},
    {XK_Left, "Left"},
    {XK_Right, "Right"},
    {XK_Down, "Down"},
    {XK_Up, "Up"},
};

std::optional<std::string> portalKeysymName(std::uint32_t keysym) {
    if ((keysym >= XK_a && keysym <= XK_z) || (keysym >= XK_0 && keysym <= XK_9))
        return std::string(1, static_cast<char>(keysym));
    // Appended rather than written as `"F" + std::to_string(...)`: GCC 12 at -O3 misreads that
    // operator's insert at the front as an overlapping copy and warns (-Wrestrict).
    if (keysym >= XK_F1 && keysym <= XK_F20) return std::string("F").append(std::to_string(keysym - XK_F1 + 1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return std::string("KP_").append(std::to_string(keysym - XK_KP_0));
    for (const auto& [symbol, name] : portalKeysymNameRows) {
        if (symbol == keysym) return std::string(name);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> portalPreferredTrigger(const KeyChord& chord) {
    const auto keysym = x11KeysymForHotKeyCode(chord.keyCode);
    if (!keysym) return std::nullopt;
    auto key = portalKeysymName(*keysym);
    if (!key) return std::nullopt;
    std::string trigger;
    if (chord.modifiers & keyChordModifier::control) trigger += "CTRL+";
    if (chord.modifiers & keyChordModifier::option) trigger += "ALT+";
    if (chord.modifiers & keyChordModifier::shift) trigger += "SHIFT+";
    if (chord.modifiers & keyChordModifier::command) trigger += "LOGO+";
    trigger += *key;
    return trigger;
}

std::optional<std::string> portalShortcutID(const KeyChord& chord) {
    auto trigger = portalPreferredTrigger(chord);
    if (!trigger) return std::nullopt;
    // Ids keep to letters, digits, '-' and '_', which every portal takes: "key-SHIFT-LOGO-l".
    std::string id = "key-";
    for (const char character : *trigger) id += character == '+' ? '-' : character;
    return id;
}

} // namespace ulvo::platform
