/*
 * Parses the text of a string table in two passes: one checks the encoding of the whole text, the
 * next reads entries with a cursor that moves forward only. The entry loop alternates between
 * skipping space and comments, reading quoted strings and checking the punctuation between them.
 * Apart from the skipped byte-order mark, the cursor moves through advance(), which keeps the
 * reported line and column in step with the byte position. The first mistake throws, and the
 * public function turns that into an empty table with the error, so a half-read table never
 * reaches the caller.
 */
#include "Models/Localization/LocalizableStringsReader.h"

#include <cstdint>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace ulvo {

namespace {

using Kind = LocalizableStringsErrorKind;

// Thrown inside the reader only; the public call turns it into a result.
struct ReadFailure {
    LocalizableStringsError error;
};

// Good for one read, since the cursor is never reset. It views the caller's text without copying
// it, so that text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view contents) : text_(contents) {}

    LocalizableStringsTable read() {
        // Must come first: in valid UTF-8 an ASCII byte is never part of a longer sequence, which
        // lets the rest compare single bytes with quotes, backslashes and slashes. It also means
        // an encoding error is reported ahead of a syntax error that stands earlier in the text.
        validateUTF8();
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            // Set directly instead of through advance(), so the mark takes up no column and the
            // character after it is at column 1.
            position_ = 3;
        }
        LocalizableStringsTable table;
        skipSpaceAndComments();
        while (!atEnd()) {
            if (peek() != '"') {
                fail(Kind::expectedKey, "expected a quoted key");
            }
            // Kept because a duplicate is noticed only after the whole entry is read, when the
            // cursor is already past the semicolon.
            const auto keyLine = line_;
            const auto keyColumn = column_;
            std::string key = readQuotedString();
            skipSpaceAndComments();
            if (atEnd() || peek() != '=') {
                fail(Kind::expectedEquals, "expected '=' after the key \"" + key + "\"");
            }
            advance();
            skipSpaceAndComments();
            if (atEnd() || peek() != '"') {
                fail(Kind::expectedValue, "expected a quoted value for the key \"" + key + "\"");
            }
            std::string value = readQuotedString();
            skipSpaceAndComments();
            // The last entry needs its semicolon too.
            if (atEnd() || peek() != ';') {
                fail(Kind::expectedSemicolon, "expected ';' after the value of the key \"" + key + "\"");
            }
            advance();
            // try_emplace leaves the key alone when it is there already.
            if (!table.try_emplace(std::move(key), std::move(value)).second) {
                failAt(Kind::duplicateKey, keyLine, keyColumn, "the key \"" + key + "\" appears more than once");
            }
            skipSpaceAndComments();
        }
        return table;
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    // Gives NUL past the end, so looking ahead needs no bounds check. A NUL byte in the text looks
    // the same, so only atEnd() can tell that the text is over.
    char peek(std::size_t ahead = 0) const {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }

    // Moves past one byte, keeping the line and the column (a column per scalar) current.
    void advance() {
        // Needs a byte under the cursor. For `é`, bytes C3 A9, the first masks to C0 and counts a
        // column, while the second masks to 80 and does not.
        const auto byte = static_cast<unsigned char>(text_[position_]);
        ++position_;
        if (byte == '\n') {
            ++line_;
            column_ = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // The first byte of a scalar; its continuation bytes share its column.
            ++column_;
        }
    }

    [[noreturn]] void fail(Kind kind, const std::string& what) const { failAt(kind, line_, column_, what); }

    [[noreturn]] static void failAt(Kind kind, std::size_t line, std::size_t column, const std::string& what) {
        throw ReadFailure{
            {kind, line, column, "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what}};
    }

    // An invalid sequence anywhere makes the whole table unreadable; its position is reported.
    void validateUTF8() {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        const auto length = static_cast<int32_t>(text_.size());
        int32_t offset = 0;
        std::size_t line = 1;
        std::size_t column = 1;
        while (offset < length) {
            UChar32 scalar = 0;
            // Moves the offset past one sequence and yields a negative scalar for an ill-formed
            // one. The line and column are updated only after a good scalar, so an error points at
            // the start of the bad sequence.
            U8_NEXT(bytes, offset, length, scalar);
            if (scalar < 0) {
                failAt(Kind::invalidUTF8, line, column, "the text is not valid UTF-8");
            }
            if (scalar == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

    void skipSpaceAndComments() {
        while (!atEnd()) {
            if (isSpace(peek())) {
                advance();
            } else if (peek() == '/' && peek(1) == '*') {
                const auto startLine = line_;
                const auto startColumn = column_;
                advance();
                advance();
                while (!(peek() == '*' && peek(1) == '/')) {
                    if (atEnd()) {
                        failAt(Kind::unterminatedComment, startLine, startColumn, "the comment is never closed");
                    }
                    advance();
                }
                advance();
                advance();
            } else if (peek() == '/' && peek(1) == '/') {
                // The line feed is left for the white space branch, and a comment ending with the
                // text needs none.
                while (!atEnd() && peek() != '\n') {
                    advance();
                }
            } else {
                return;
            }
        }
    }

    static void appendUTF8(std::string& out, UChar32 scalar) {
        uint8_t buffer[U8_MAX_LENGTH];
        int32_t length = 0;
        // Only scalars that are not surrogates arrive here, and the buffer fits the longest one.
        U8_APPEND_UNSAFE(buffer, length, scalar);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // Reads "\Uxxxx" at the current position (the backslash), returning the code unit, or
    // nothing when the four digits are missing.
    std::optional<char16_t> readCodeUnitEscape() {
        if (peek() != '\\' || peek(1) != 'U') {
            return std::nullopt;
        }
        unsigned value = 0;
        // The digits are checked by looking ahead, so a malformed escape leaves the cursor where
        // it was. For `\U00e9` the value goes 0, 0, 14, then 14 * 16 + 9 = 233, which is U+00E9.
        for (std::size_t digit = 0; digit < 4; ++digit) {
            const int hex = hexValue(peek(2 + digit));
            if (hex < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(hex);
        }
        for (int step = 0; step < 6; ++step) {
            advance();
        }
        return static_cast<char16_t>(value);
    }

    void readUnicodeEscape(std::string& out) {
        const auto startLine = line_;
        const auto startColumn = column_;
        const auto first = readCodeUnitEscape();
        if (!first) {
            failAt(Kind::invalidUnicodeEscape, startLine, startColumn,
                   "\\U must be followed by four hexadecimal digits");
        }
        if (U16_IS_SINGLE(*first)) {
            appendUTF8(out, *first);
            return;
        }
        // `\UD83D\UDE00` combines to 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. A trail surrogate
        // standing first skips the second read and fails, as does a lead without its trail; the
        // error points at the first escape.
        const auto second = U16_IS_LEAD(*first) ? readCodeUnitEscape() : std::nullopt;
        if (!second || !U16_IS_TRAIL(*second)) {
            failAt(Kind::invalidUnicodeEscape, startLine, startColumn,
                   "a surrogate escape must be a lead surrogate followed by a trail surrogate");
        }
        appendUTF8(out, U16_GET_SUPPLEMENTARY(*first, *second));
    }

    // Expects the cursor on the opening quote and leaves it just past the closing one. Line feeds
    // may stand unescaped inside the quotes.
    std::string readQuotedString() {
        const auto startLine = line_;
        const auto startColumn = column_;
        advance();
        std::string out;
        while (true) {
            if (atEnd()) {
                failAt(Kind::unterminatedString, startLine, startColumn, "the quoted text is never closed");
            }
            const char c = peek();
            if (c == '"') {
                advance();
                return out;
            }
            if (c != '\\') {
                // The bytes up to the next quote or escape go in at once: a byte at a time, a
                // long text was copied again each time it outgrew its storage.
                const std::size_t runStart = position_;
                while (!atEnd() && peek() != '"' && peek() != '\\') {
                    advance();
                }
                out.append(text_.substr(runStart, position_ - runStart));
                continue;
            }
            // A backslash as the last byte makes peek(1) NUL and ends in the default case.
            switch (peek(1)) {
            case '"':
            case '\\': out.push_back(peek(1)); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            // This escape has already moved the cursor past itself, so it must skip the two steps
            // below that pass a two-character escape.
            case 'U': readUnicodeEscape(out); continue;
            default: fail(Kind::invalidEscape, "unknown escape after a backslash");
            }
            advance();
            advance();
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 1;
};

} // namespace

// Only the reader's own failure becomes a result; other exceptions, such as running out of memory,
// pass through to the caller.
LocalizableStringsReadResult readLocalizableStrings(std::string_view contents) {
    try {
        return {Reader(contents).read(), std::nullopt};
    } catch (const ReadFailure& failure) {
        return {{}, failure.error};
    }
}

} // namespace ulvo
