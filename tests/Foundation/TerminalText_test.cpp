#include "Foundation/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace ulvo {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* name;
    std::string input;
    std::string field;
    std::string lines;
};

// Each control character a terminal acts on, and each kind of byte that is not UTF-8, comes out
// as a visible escape; printable text, Korean included, is left as it is.
TEST(TerminalTextTest, ShowsEveryControlCharacterAsAVisibleEscape) {
    const std::vector<EscapeCase> cases = {
        {"plain ASCII and Korean", "Desk 모니터 \\ 1", "Desk 모니터 \\ 1", "Desk 모니터 \\ 1"},
        {"title and clear-screen sequences", "\x1b]0;PWNED\x07\x1b[2J", "\\x1b]0;PWNED\\x07\\x1b[2J",
         "\\x1b]0;PWNED\\x07\\x1b[2J"},
        {"NUL inside", "a\0b"s, "a\\x00b", "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7f", "a\\x7f"},
        {"line feed, tab and carriage return", "a\nb\tc\rd", "a\\nb\\tc\\rd", "a\nb\tc\\rd"},
        {"C1 control as UTF-8 (CSI)",
         "a\xc2\x9b"
         "2J",
         "a\\u{9b}2J", "a\\u{9b}2J"},
        {"first and last C1", "\xc2\x80\xc2\x9f", "\\u{80}\\u{9f}", "\\u{80}\\u{9f}"},
        {"U+00A0 is not C1", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
        {"raw C1 byte, not UTF-8",
         "a\x9b"
         "2J",
         "a\\x9b2J", "a\\x9b2J"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
        {"surrogate half", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
        {"sequence cut short at the end", "ok\xe2\x82", "ok\\xe2\\x82", "ok\\xe2\\x82"},
        {"four-byte emoji", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        // A right-to-left override shows "txt.exe" as "exe.txt"; each bidirectional control is
        // shown, and the characters around it keep their order.
        {"right-to-left override and pop", "a\u202Eexe.txt\u202C", "a\\u{202e}exe.txt\\u{202c}",
         "a\\u{202e}exe.txt\\u{202c}"},
        {"every other bidirectional control", "\u061C\u200E\u200F\u202A\u2066\u2069",
         "\\u{61c}\\u{200e}\\u{200f}\\u{202a}\\u{2066}\\u{2069}",
         "\\u{61c}\\u{200e}\\u{200f}\\u{202a}\\u{2066}\\u{2069}"},
        {"neighbours of the bidirectional controls", "\u200D\u2029\u2065\u206A", "\u200D\u2029\u2065\u206A",
         "\u200D\u2029\u2065\u206A"},
        {"UTF-8 byte order mark is text", "\uFEFFa", "\uFEFFa", "\uFEFFa"},
        {"UTF-16 byte order mark bytes",
         "\xff\xfe"
         "a",
         "\\xff\\xfea", "\\xff\\xfea"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(terminalSafeText(testCase.input), testCase.field);
        EXPECT_EQ(terminalSafeLines(testCase.input), testCase.lines);
    }
}

TEST(TerminalTextTest, NothingItWritesIsAControlCharacter) {
    std::string everyByte;
    for (int value = 0; value < 256; ++value) everyByte += static_cast<char>(value);
    everyByte += "\xc2\x85\xc2\x9b";
    for (const auto& written : {terminalSafeText(everyByte, everyByte.size()), terminalSafeLines(everyByte)}) {
        for (std::size_t index = 0; index < written.size(); ++index) {
            const auto byte = static_cast<unsigned char>(written[index]);
            if (byte == '\n' || byte == '\t') continue;
            EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << int(byte) << " at " << index;
            EXPECT_FALSE(byte == 0xc2 && index + 1 < written.size() &&
                         static_cast<unsigned char>(written[index + 1]) <= 0x9f)
                << "a C1 control at " << index;
        }
    }
}

// For a JSON document the text goes as it is (its writer escapes what JSON must), cut the same way.
TEST(TerminalTextTest, EchoesForAJSONDocumentUnescapedAndCutAlike) {
    const std::string hostile = "A\x1b[31m\u202E\xff\n"s;
    EXPECT_EQ(echoedText(hostile, EchoTarget::jsonDocument), hostile);
    EXPECT_EQ(echoedText(hostile, EchoTarget::terminal), terminalSafeText(hostile));
    EXPECT_EQ(echoedText("가나다라", EchoTarget::jsonDocument, 7), "가나\u2026 (12 bytes)");
}

TEST(TerminalTextTest, CutsALongFieldAtACharacterAndSaysHowLongItWas) {
    const std::string url = "ulvo://apply-safe-preset?preset=" + std::string(100000, 'a');
    const auto shown = terminalSafeText(url);
    EXPECT_LT(shown.size(), 600u);
    EXPECT_TRUE(shown.starts_with("ulvo://apply-safe-preset?preset=aaa"));
    EXPECT_TRUE(shown.ends_with("\u2026 (100032 bytes)")) << shown;

    // Never half a character: the three-byte Korean syllables that straddle the bound are left
    // out whole.
    const std::string korean = "가나다라";
    EXPECT_EQ(terminalSafeText(korean, 7), "가나\u2026 (12 bytes)");
    EXPECT_EQ(terminalSafeText(korean, 12), korean);
    // Plain ASCII is cut at the bound's very byte, and so is a run of it before a longer character.
    EXPECT_EQ(terminalSafeText("abcdef", 3), "abc\u2026 (6 bytes)");
    EXPECT_EQ(terminalSafeText("ab가", 4), "ab\u2026 (5 bytes)");
    // A field within the bound is never marked, however many escapes it grows into.
    EXPECT_EQ(terminalSafeText("\x1b\x1b", 2), "\\x1b\\x1b");
    // The whole-text form never cuts.
    EXPECT_EQ(terminalSafeLines(url), url);
}

} // namespace
} // namespace ulvo
