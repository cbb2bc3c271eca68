/*
 * Tests text from other programs for length, encoding and control characters, in that order. The
 * length test works on bytes alone; the other two share one decoding pass, in which a negative
 * scalar marks malformed input.
 */
#include "Models/Automation/AutomationTextRule.h"

#include "Models/UnicodeText.h"

namespace ulvo::AutomationTextRule {

bool isControlCharacter(char32_t scalar) {
    return scalar < 0x20 || (scalar >= 0x7f && scalar <= 0x9f);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        // Continuation bytes belong to the scalar before them.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool containsControlCharacter(std::string_view text) {
    bool found = false;
    unicode::forEachScalar(text, [&found](UChar32 scalar, std::string_view) {
        if (scalar >= 0 && isControlCharacter(static_cast<char32_t>(scalar))) found = true;
    });
    return found;
}

// Up to 2048 bytes cannot be too long and more than 8192 must be, so characters are counted only
// in between: 3000 bytes of Hangul syllables are 1000 characters and pass.
std::optional<Violation> violation(std::string_view text) {
    // No character takes more than four bytes.
    if (text.size() > maximumCharacters &&
        (text.size() > 4 * maximumCharacters || characterCount(text) > maximumCharacters))
        return Violation::tooLong;
    bool wellFormed = true;
    bool control = false;
    unicode::forEachScalar(text, [&](UChar32 scalar, std::string_view) {
        if (scalar < 0) {
            wellFormed = false;
        } else if (isControlCharacter(static_cast<char32_t>(scalar))) {
            control = true;
        }
    });
    // NUL is also a control character, so it has to be tested before that case to be reported as
    // notText.
    if (!wellFormed || text.find('\0') != std::string_view::npos) return Violation::notText;
    if (control) return Violation::controlCharacter;
    return std::nullopt;
}

} // namespace ulvo::AutomationTextRule
