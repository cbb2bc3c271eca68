#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ulvo::AutomationTextRule {

// What a text another program hands to the application (an automation URL, an argument of a
// call on the session bus) must be before anything reads it. Such text ends up in the status
// line, the journal and error replies: it is bounded, it is UTF-8 text, and it carries no
// control character (a line break would split the status line, an escape sequence would reach
// the terminal that prints an error reply).

// Characters, not bytes or UTF-16 units: a name in any script has the same room.
inline constexpr std::size_t maximumCharacters = 2048;

enum class Violation {
    tooLong,
    // Not well-formed UTF-8, or a NUL.
    notText,
    controlCharacter,
};

// C0 (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080 to U+009F).
bool isControlCharacter(char32_t scalar);

// The Unicode scalars in `text` (UTF-8); every byte that cannot begin one counts as one.
std::size_t characterCount(std::string_view text);

// Whether `text` holds a control character; invalid UTF-8 is not looked into.
bool containsControlCharacter(std::string_view text);

// The first rule `text` breaks, in the order of the enumeration; nothing when it keeps them all.
// A text too long is refused without being decoded.
std::optional<Violation> violation(std::string_view text);

} // namespace ulvo::AutomationTextRule
