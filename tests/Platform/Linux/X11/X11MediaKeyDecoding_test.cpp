/*
 * Checks which X key events count as media key presses. The first test feeds single events to
 * decodeX11MediaKeyEvent and expects a MediaKey or nothing, and the second compares the list of
 * symbols to grab with that decoder and with the X headers.
 */
#include "Platform/Linux/X11/X11MediaKeyDecoding.h"

#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace ulvo::platform {
namespace {

TEST(X11MediaKeyDecoding, PressesOfTheFiveKeysAreMediaKeysAndNothingElseIs) {
    // Takes the keysym before the repeat flag, unlike X11KeyEvent itself, so that the common cases
    // can leave out the last two arguments.
    const auto event = [](bool pressed, std::uint32_t keysym, bool repeated = false, std::uint32_t modifiers = 0) {
        return X11KeyEvent{pressed, repeated, keysym, modifiers, std::nullopt};
    };
    struct {
        X11KeyEvent event;
        // Empty for an event that is no media key press. Releases belong here, otherwise one
        // stroke would count twice.
        std::optional<MediaKey> press;
    } const cases[] = {
        {event(true, XF86XK_MonBrightnessUp), MediaKey::brightnessUp},
        {event(true, XF86XK_MonBrightnessDown), MediaKey::brightnessDown},
        {event(true, XF86XK_AudioRaiseVolume), MediaKey::volumeUp},
        {event(true, XF86XK_AudioLowerVolume), MediaKey::volumeDown},
        {event(true, XF86XK_AudioMute), MediaKey::mute},
        // Holding the key keeps stepping; modifiers make no difference.
        {event(true, XF86XK_MonBrightnessUp, true), MediaKey::brightnessUp},
        {event(true, XF86XK_AudioLowerVolume, false, x11ModifierMask::shift), MediaKey::volumeDown},
        // Releases and other keys pass.
        {event(false, XF86XK_MonBrightnessUp), std::nullopt},
        {event(false, XF86XK_AudioMute), std::nullopt},
        {event(true, XF86XK_AudioPlay), std::nullopt},
        {event(true, XF86XK_KbdBrightnessUp), std::nullopt},
        {event(true, XK_a), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(decodeX11MediaKeyEvent(testCase.event), testCase.press)
            << "keysym " << std::hex << testCase.event.keysym << " pressed " << testCase.event.pressed;
    }
}

TEST(X11MediaKeyDecoding, TheGrabbedSymbolsAreTheFiveMediaKeys) {
    // A symbol that is grabbed but not decoded would be taken from the desktop and then do
    // nothing.
    for (const auto keysym : x11MediaKeysyms) {
        EXPECT_TRUE(decodeX11MediaKeyEvent(X11KeyEvent{true, false, keysym, 0, std::nullopt})) << std::hex << keysym;
    }
    // Holds the project's own constants to the values in the X headers.
    EXPECT_EQ(x11MediaKeysym::brightnessUp, std::uint32_t{XF86XK_MonBrightnessUp});
    EXPECT_EQ(x11MediaKeysym::volumeUp, std::uint32_t{XF86XK_AudioRaiseVolume});
}

} // namespace
} // namespace ulvo::platform
