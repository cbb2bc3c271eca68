#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ulvo {

// A string table: source text to translated text.
using LocalizableStringsTable = std::map<std::string, std::string, std::less<>>;

enum class LocalizableStringsErrorKind {
    invalidUTF8,
    unterminatedComment,
    unterminatedString,
    expectedKey,
    expectedEquals,
    expectedValue,
    expectedSemicolon,
    invalidEscape,
    invalidUnicodeEscape,
    duplicateKey,
};

// Why a table could not be read, and where: `line` and `column` count from 1, columns in Unicode
// scalars. `message` is the whole explanation with its position, for whoever maintains the table.
struct LocalizableStringsError {
    LocalizableStringsErrorKind kind = LocalizableStringsErrorKind::expectedKey;
    std::size_t line = 1;
    std::size_t column = 1;
    std::string message;

    bool operator==(const LocalizableStringsError&) const = default;
};

// The table on success; on failure an empty table and the first error. A table is read whole or
// not at all.
struct LocalizableStringsReadResult {
    LocalizableStringsTable table;
    std::optional<LocalizableStringsError> error;

    bool operator==(const LocalizableStringsReadResult&) const = default;
};

// Reads a "Localizable.strings" table in UTF-8 (a leading byte-order mark is skipped): entries
// `"key" = "value";`, separated by white space, `/* block */` and `// line` comments. Inside the
// quotes, \" \\ \n \t stand for the quote, the backslash, a line feed and a tab, and \Uxxxx for
// the UTF-16 code unit xxxx (four hexadecimal digits; a surrogate pair is written as two escapes).
// A key may appear only once.
LocalizableStringsReadResult readLocalizableStrings(std::string_view contents);

} // namespace ulvo
