/*
 * Checks the rule that accepts or refuses a piece of automation text. The outcome is either no
 * violation or one of three: too long, containing a control character, or not valid text.
 */
#include "Models/Automation/AutomationTextRule.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Repeats a whole byte sequence, which the fill constructor of std::string cannot do for a
// four-byte character.
std::string repeatedText(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t index = 0; index < times; ++index) result += text;
    return result;
}

TEST(AutomationTextRuleTest, TextIsBoundedInCharactersAndFreeOfControlCharacters) {
    using Violation = AutomationTextRule::Violation;
    // Four bytes in UTF-8, two units in UTF-16, one character.
    const std::string moon = "\xF0\x9F\x8C\x99";
    struct TextCase {
        const char* what;
        std::string text;
        std::optional<Violation> expected;
    };
    // The limit is 2,048 characters. At four bytes each that is at most 8,192 bytes, so 9,000
    // invalid bytes are reported as too long, not as broken text. NUL counts as notText, not as a
    // control character. The C1 literal is split because "\x9B2" would read the 2 as another hex
    // digit.
    const TextCase cases[] = {
        {"empty", "", std::nullopt},
        {"Korean and a no-break space", "밤\xC2\xA0모드", std::nullopt},
        {"2,048 emoji", repeatedText(moon, 2048), std::nullopt},
        {"1,100 emoji (2,200 UTF-16 units)", repeatedText(moon, 1100), std::nullopt},
        {"2,049 emoji", repeatedText(moon, 2049), Violation::tooLong},
        {"2,048 ASCII characters", std::string(2048, 'a'), std::nullopt},
        {"2,049 ASCII characters", std::string(2049, 'a'), Violation::tooLong},
        {"far too long to decode", std::string(9000, '\xff'), Violation::tooLong},
        {"an escape (C0)", "night\x1b[2J", Violation::controlCharacter},
        {"a line break", "night\n", Violation::controlCharacter},
        {"a tab", "a\tb", Violation::controlCharacter},
        {"DEL", "a\x7f", Violation::controlCharacter},
        {"C1 next line", "a\xC2\x85", Violation::controlCharacter},
        {"C1 control sequence introducer",
         "\xC2\x9B"
         "2J",
         Violation::controlCharacter},
        {"NUL", std::string("a\0b", 3), Violation::notText},
        {"a broken sequence", "\xC3\x28", Violation::notText},
        {"an encoded surrogate", "\xED\xA0\x80", Violation::notText},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutomationTextRule::violation(c.text), c.expected) << c.what;
    }
}

} // namespace
} // namespace ulvo
