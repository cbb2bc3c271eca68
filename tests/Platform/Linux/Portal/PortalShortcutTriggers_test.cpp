// Stored chords in the XDG shortcuts form the portal takes, and the ids they are bound under.

#include <gtest/gtest.h>

#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Platform/Linux/Portal/PortalShortcutTriggers.h"

namespace ulvo::platform {
namespace {

namespace mod = keyChordModifier;

// Trigger and id are built from the same parts: the trigger joins them with "+", the id puts
// "key-" in front and joins them with "-". So "ALT+KP_8" gives "key-ALT-KP_8", its underscore
// untouched.
TEST(PortalShortcutTriggersTest, ChordsBecomeTriggersAndIdsOfTheBaseLevelKey) {
    struct TriggerCase {
        const char* what;
        KeyChord chord;
        // No value means that the key cannot be expressed for the portal. Trigger and id are then
        // both missing, so there is never an id to bind without a trigger.
        std::optional<std::string> trigger;
        std::optional<std::string> id;
    };
    const TriggerCase cases[] = {
        {"the emergency key: command is the logo key",
         {37, mod::command | mod::shift},
         "SHIFT+LOGO+l",
         "key-SHIFT-LOGO-l"},
        {"brightness: punctuation by its keysym name",
         {33, mod::control | mod::option | mod::command},
         "CTRL+ALT+LOGO+bracketleft",
         "key-CTRL-ALT-LOGO-bracketleft"},
        {"a digit", {18, mod::control | mod::option}, "CTRL+ALT+1", "key-CTRL-ALT-1"},
        {"a function key alone", {122, 0}, "F1", "key-F1"},
        {"the highest function key", {90, mod::shift}, "SHIFT+F20", "key-SHIFT-F20"},
        {"a keypad digit", {91, mod::option}, "ALT+KP_8", "key-ALT-KP_8"},
        {"a named key", {36, mod::control}, "CTRL+Return", "key-CTRL-Return"},
        {"arrows", {126, mod::command}, "LOGO+Up", "key-LOGO-Up"},
        {"the ISO section key has no key of its own here", {10, mod::command}, std::nullopt, std::nullopt},
        {"a code no key has", {200, mod::command}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the loop's assertions share the same lines.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(portalPreferredTrigger(c.chord), c.trigger);
        EXPECT_EQ(portalShortcutID(c.chord), c.id);
    }
}

// The modifiers are respelled and a single letter is raised, so "SHIFT+LOGO+l" reads
// "Shift+Super+L". A longer key name such as bracketleft stays as it is.
TEST(PortalShortcutTriggersTest, TriggersReadAsThisDesktopWritesKeys) {
    EXPECT_EQ(PortalGlobalShortcuts::readableTrigger("SHIFT+LOGO+l"), "Shift+Super+L");
    EXPECT_EQ(PortalGlobalShortcuts::readableTrigger("CTRL+ALT+LOGO+bracketleft"), "Ctrl+Alt+Super+bracketleft");
    EXPECT_EQ(PortalGlobalShortcuts::readableTrigger("F1"), "F1");
}

} // namespace
} // namespace ulvo::platform
