/*
 * Turns Korean text into English by rewriting it with two tables of rows. Text without a Hangul
 * syllable is returned as it came; other text becomes UTF-16, goes through the pattern rows, then
 * the literal rows, and returns to UTF-8. Both tables are converted on first use and then shared
 * read-only by later calls. Each row works on the output of the rows before it, so row order
 * affects the result.
 */
#include "Models/Localization/QuillaneEnglishRuntimeLocalization.h"

#include <memory>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Models/Localization/EnglishRuntimeTranslationRows.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

struct CompiledPatternRow {
    std::unique_ptr<icu::RegexPattern> pattern;
    icu::UnicodeString replacement;
};

struct CompiledLiteralRow {
    icu::UnicodeString korean;
    icu::UnicodeString english;
};

icu::UnicodeString unicodeString(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Compiled once per process; a compiled pattern may be shared by any number of matchers on any
// thread. A row that ICU refuses is left out rather than failing every translation.
const std::vector<CompiledPatternRow>& compiledPatternRows() {
    static const std::vector<CompiledPatternRow> rows = [] {
        std::vector<CompiledPatternRow> compiled;
        for (const auto& row : englishRuntimePatternRows()) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError{};
            std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(unicodeString(row.match), 0, parseError, status));
            if (U_FAILURE(status) || !pattern) {
                continue;
            }
            compiled.push_back({std::move(pattern), unicodeString(row.replacement)});
        }
        return compiled;
    }();
    return rows;
}

const std::vector<CompiledLiteralRow>& compiledLiteralRows() {
    static const std::vector<CompiledLiteralRow> rows = [] {
        std::vector<CompiledLiteralRow> compiled;
        for (const auto& row : englishRuntimeLiteralRows()) {
            compiled.push_back({unicodeString(row.match), unicodeString(row.replacement)});
        }
        return compiled;
    }();
    return rows;
}

void replaceEveryMatch(icu::UnicodeString& text, const CompiledPatternRow& row) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString replaced;
    {
        // The matcher refers to `text` rather than copying it, so it must be gone before `text` is
        // assigned; the inner block ends its life in time.
        std::unique_ptr<icu::RegexMatcher> matcher(row.pattern->matcher(text, status));
        if (U_FAILURE(status) || !matcher) {
            return;
        }
        // ICU reads "$" and "\" in this replacement specially, so "$1" inserts the first captured
        // group. The literal rows have no such syntax.
        replaced = matcher->replaceAll(row.replacement, status);
    }
    // On failure `text` keeps its former value and translation goes on with the next row.
    if (U_SUCCESS(status)) {
        text = std::move(replaced);
    }
}

} // namespace

bool QuillaneEnglishRuntimeLocalization::containsHangulSyllable(std::string_view text) {
    bool found = false;
    unicode::forEachScalar(text, [&found](UChar32 scalar, std::string_view) {
        // U+AC00 to U+D7A3 is the block of precomposed syllables. Separate jamo lie outside it, so
        // text made only of those counts as having none.
        if (scalar >= 0xAC00 && scalar <= 0xD7A3) {
            found = true;
        }
    });
    return found;
}

std::string QuillaneEnglishRuntimeLocalization::translate(std::string_view text) {
    if (!containsHangulSyllable(text)) {
        return std::string(text);
    }
    icu::UnicodeString current = unicodeString(text);
    for (const auto& row : compiledPatternRows()) {
        replaceEveryMatch(current, row);
    }
    for (const auto& row : compiledLiteralRows()) {
        // A short literal placed before a longer one that contains it would break the longer one
        // up, and that row would no longer match.
        current.findAndReplace(row.korean, row.english);
    }
    std::string result;
    current.toUTF8String(result);
    return result;
}

} // namespace ulvo
