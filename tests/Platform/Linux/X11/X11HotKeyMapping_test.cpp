/*
 * Checks how a stored hot key becomes a key grab on X. The key code is turned into a keysym and
 * the modifier flags into an X modifier mask, each tested alone, and x11KeyGrab joins the two. A
 * code without a keysym gives no grab at all.
 */
#include "Platform/Linux/X11/X11HotKeyMapping.h"

#include <map>
#include <optional>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace ulvo::platform {
namespace {

namespace xModifier = x11ModifierMask;
namespace chord = keyChordModifier;

TEST(X11HotKeyMapping, KeyCodesBecomeTheSymbolsOfTheSameKeys) {
    struct {
        std::uint32_t keyCode;
        // Empty where the code must not become a hot key on X.
        std::optional<std::uint32_t> keysym;
    } const cases[] = {
        // The built-in combinations' keys and the digits of the default work-mode keys.
        {37, XK_l},
        {33, XK_bracketleft},
        {30, XK_bracketright},
        {18, XK_1},
        {19, XK_2},
        {20, XK_3},
        {21, XK_4},
        {23, XK_5},
        {22, XK_6},
        {26, XK_7},
        {28, XK_8},
        {25, XK_9},
        {29, XK_0},
        {0, XK_a},
        {50, XK_grave},
        {36, XK_Return},
        {76, XK_KP_Enter},
        {83, XK_KP_1},
        {51, XK_BackSpace},
        {117, XK_Delete},
        {122, XK_F1},
        {111, XK_F12},
        {90, XK_F20},
        {123, XK_Left},
        {126, XK_Up},
        // Modifier keys alone, national keys and codes no key has.
        {55, std::nullopt},
        {56, std::nullopt},
        {10, std::nullopt},
        {93, std::nullopt},
        {52, std::nullopt},
        {127, std::nullopt},
        {0xFFFFFFFF, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(x11KeysymForHotKeyCode(testCase.keyCode), testCase.keysym) << "key code " << testCase.keyCode;
    }
}

TEST(X11HotKeyMapping, NoTwoKeyCodesShareASymbol) {
    // Two codes on one symbol would make two different stored keys one key on X.
    std::map<std::uint32_t, std::uint32_t> codesBySymbol;
    // Goes through all codes from 0 to 255 instead of a list, so a newly mapped code is covered
    // without a change here.
    for (std::uint32_t keyCode = 0; keyCode < 256; ++keyCode) {
        const auto keysym = x11KeysymForHotKeyCode(keyCode);
        if (!keysym) continue;
        // When the symbol is already there, emplace leaves the map alone and returns the earlier
        // element, so the message can name both codes.
        const auto [existing, inserted] = codesBySymbol.emplace(*keysym, keyCode);
        EXPECT_TRUE(inserted) << "key codes " << existing->second << " and " << keyCode << " share symbol " << *keysym;
    }
    // Without this the test would pass if hardly any code had a symbol, since the loop skips those
    // that have none.
    EXPECT_GT(codesBySymbol.size(), 90u);
}

TEST(X11HotKeyMapping, CommandIsSuperSoThatNoOrdinaryCtrlShortcutIsTaken) {
    // Each flag is translated by itself and the results are combined, so control with option and
    // command gives mod4, mod1 and control together. Control stays control and only command
    // becomes mod4. If command became control, a stored Command+Shift+L would take Ctrl+Shift+L
    // from other programs.
    struct {
        std::uint32_t modifiers;
        std::uint32_t mask;
    } const cases[] = {
        {0, 0},
        {chord::command, xModifier::mod4},
        {chord::control, xModifier::control},
        {chord::option, xModifier::mod1},
        {chord::shift, xModifier::shift},
        {chord::control | chord::option | chord::command, xModifier::mod4 | xModifier::mod1 | xModifier::control},
        {chord::shift | chord::command, xModifier::shift | xModifier::mod4},
        {chord::shift | chord::control, xModifier::shift | xModifier::control},
        {chord::control | chord::option | chord::command | chord::shift,
         xModifier::mod4 | xModifier::control | xModifier::mod1 | xModifier::shift},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(x11ChordModifierMask(testCase.modifiers), testCase.mask) << "modifiers " << testCase.modifiers;
    }
}

TEST(X11HotKeyMapping, AChordIsGrabbedByItsKeysSymbolAndModifierBits) {
    // The emergency-recovery keys (Super+Shift+L, never Ctrl+Shift+L) and the default
    // brightness-up keys (Super+Ctrl+Alt+]).
    EXPECT_EQ(x11KeyGrab(KeyChord{37, chord::command | chord::shift}),
              (X11KeyGrab{XK_l, xModifier::mod4 | xModifier::shift, false}));
    EXPECT_EQ(x11KeyGrab(KeyChord{30, chord::control | chord::option | chord::command}),
              (X11KeyGrab{XK_bracketright, xModifier::mod4 | xModifier::mod1 | xModifier::control, false}));
    // Code 55 has no symbol. The chord is refused even though its shift flag could be translated,
    // so no grab is made for modifiers alone.
    EXPECT_EQ(x11KeyGrab(KeyChord{55, chord::shift}), std::nullopt);
}

} // namespace
} // namespace ulvo::platform
