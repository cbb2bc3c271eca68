#include "Models/Localization/EnglishRuntimeLocalization.h"

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Models/Localization/EnglishRuntimeTranslationRows.h"
#include "Models/UnicodeText.h"
#include "Platform/Desktop.h"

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

// A pattern row, compiled the first time a text could match it: a text that lacks the row's
// required text (see EnglishRuntimeLocalization::requiredText) cannot match, so most texts
// pass most rows without a compiled pattern, and a process compiles only the rows its texts come
// near. A compiled pattern may be shared by any number of matchers on any thread.
class LazyPatternRow {
public:
    void prepare(const EnglishRuntimeTranslationRow& row) {
        row_ = row;
        requiredText_ = unicodeString(EnglishRuntimeLocalization::requiredText(row.match));
    }

    // Whether `text` could match: it holds the required text (or the row has none).
    bool mayMatch(const icu::UnicodeString& text) const {
        return requiredText_.isEmpty() || text.indexOf(requiredText_) >= 0;
    }

    // The compiled row; nothing for a row that ICU refuses, which is left out rather than failing
    // every translation.
    const CompiledPatternRow* compiled() const {
        std::call_once(compileOnce_, [this] { compiled_ = compile(row_); });
        return compiled_ ? &*compiled_ : nullptr;
    }

private:
    static std::optional<CompiledPatternRow> compile(const EnglishRuntimeTranslationRow& row) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> pattern(
            icu::RegexPattern::compile(unicodeString(row.match), 0, parseError, status));
        if (U_FAILURE(status) || !pattern) {
            return std::nullopt;
        }
        return CompiledPatternRow{std::move(pattern), unicodeString(row.replacement)};
    }

    EnglishRuntimeTranslationRow row_;
    icu::UnicodeString requiredText_;
    mutable std::once_flag compileOnce_;
    mutable std::optional<CompiledPatternRow> compiled_;
};

} // namespace

std::vector<EnglishRuntimeTranslationRow> englishRuntimePatternRowsInOrder() {
    // Each desktop's rows first: its problem texts come inside the sentences of the rows after.
    std::vector<EnglishRuntimeTranslationRow> rows;
    for (const auto& desktop : platform::desktops()) {
        if (!desktop.englishRows) continue;
        for (const auto& row : desktop.englishRows()) rows.push_back({row.korean, row.english});
    }
    const auto ownRows = englishRuntimePatternRows();
    rows.insert(rows.end(), ownRows.begin(), ownRows.end());
    return rows;
}

namespace {

// Every pattern row in order, each with its required text; built once per process, compiled
// row by row as texts need them.
const std::vector<LazyPatternRow>& lazyPatternRows() {
    static const std::vector<LazyPatternRow> rows = [] {
        const auto sources = englishRuntimePatternRowsInOrder();
        // Made in place: a row holds a once_flag and never moves.
        std::vector<LazyPatternRow> prepared(sources.size());
        for (std::size_t index = 0; index < sources.size(); ++index) prepared[index].prepare(sources[index]);
        return prepared;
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
        std::unique_ptr<icu::RegexMatcher> matcher(row.pattern->matcher(text, status));
        if (U_FAILURE(status) || !matcher) {
            return;
        }
        replaced = matcher->replaceAll(row.replacement, status);
    }
    if (U_SUCCESS(status)) {
        text = std::move(replaced);
    }
}

} // namespace

bool EnglishRuntimeLocalization::containsHangulSyllable(std::string_view text) {
    bool found = false;
    unicode::forEachScalar(text, [&found](UChar32 scalar, std::string_view) {
        if (scalar >= 0xAC00 && scalar <= 0xD7A3) {
            found = true;
        }
    });
    return found;
}

std::string EnglishRuntimeLocalization::translate(std::string_view text) {
    if (!containsHangulSyllable(text)) {
        return std::string(text);
    }
    icu::UnicodeString current = unicodeString(text);
    for (const auto& lazyRow : lazyPatternRows()) {
        if (!lazyRow.mayMatch(current)) continue;
        const CompiledPatternRow* row = lazyRow.compiled();
        if (!row) continue;
        replaceEveryMatch(current, *row);
    }
    for (const auto& row : compiledLiteralRows()) {
        current.findAndReplace(row.korean, row.english);
    }
    std::string result;
    current.toUTF8String(result);
    return result;
}

std::string EnglishRuntimeLocalization::requiredText(std::string_view pattern) {
    const icu::UnicodeString source = unicodeString(pattern);
    // Runs of literal characters outside every group and class; a group's content may be
    // optional, repeated or one of several, so it counts for nothing.
    std::vector<icu::UnicodeString> runs(1);
    int depth = 0;
    const auto endRun = [&runs] {
        if (!runs.back().isEmpty()) runs.emplace_back();
    };
    // Before a quantifier, the character it applies to may be missing: it leaves the run.
    const auto dropLastCharacter = [&runs] {
        icu::UnicodeString& run = runs.back();
        if (!run.isEmpty()) run.truncate(run.moveIndex32(run.length(), -1));
    };
    int32_t index = 0;
    while (index < source.length()) {
        const UChar32 character = source.char32At(index);
        const int32_t next = source.moveIndex32(index, 1);
        if (character == u'\\') {
            if (next >= source.length()) return {};
            const UChar32 escaped = source.char32At(next);
            const int32_t after = source.moveIndex32(next, 1);
            const bool asciiLetterOrDigit = escaped < 0x80 && (std::isalnum(static_cast<int>(escaped)) != 0);
            if (!asciiLetterOrDigit) {
                // An escaped punctuation mark stands for itself.
                if (depth == 0) runs.back().append(escaped);
            } else if (std::string_view("dDsSwWbBAzZGhHvVRX").find(static_cast<char>(escaped)) !=
                       std::string_view::npos) {
                // A class or an assertion of one character: no literal.
                if (depth == 0) endRun();
            } else {
                // Escapes with arguments or references (\x, \u, \N, \p, \k, \Q, digits): not
                // worth reading; the pattern is tried on every text, as if it had no required text.
                return {};
            }
            index = after;
            continue;
        }
        if (character == u'[') {
            // A class: skip to its closing bracket, minding escapes and nested classes.
            int classDepth = 0;
            int32_t position = index;
            while (position < source.length()) {
                const UChar32 inside = source.char32At(position);
                if (inside == u'\\') {
                    position = source.moveIndex32(position, 2);
                    continue;
                }
                if (inside == u'[') {
                    ++classDepth;
                    // A "]" first in a class ("[]", "[^]") is one of its characters.
                    int32_t first = source.moveIndex32(position, 1);
                    if (first < source.length() && source.char32At(first) == u'^') first = source.moveIndex32(first, 1);
                    if (first < source.length() && source.char32At(first) == u']') {
                        position = source.moveIndex32(first, 1);
                        continue;
                    }
                } else if (inside == u']' && --classDepth == 0) {
                    break;
                }
                position = source.moveIndex32(position, 1);
            }
            if (position >= source.length()) return {};
            if (depth == 0) endRun();
            index = source.moveIndex32(position, 1);
            continue;
        }
        if (character == u'(') {
            // Flags set inline ("(?i)", "(?x:") change what a literal matches.
            if (next < source.length() && source.char32At(next) == u'?') {
                const int32_t flag = source.moveIndex32(next, 1);
                if (flag < source.length() && icu::UnicodeString(u"imsxwu-").indexOf(source.char32At(flag)) >= 0)
                    return {};
            }
            if (depth == 0) endRun();
            ++depth;
        } else if (character == u')') {
            if (--depth < 0) return {};
        } else if (character == u'|') {
            // One alternative or another at the top: no text is required of both.
            if (depth == 0) return {};
        } else if (character == u'?' || character == u'*' || character == u'+' || character == u'{') {
            if (depth == 0) {
                dropLastCharacter();
                endRun();
            }
            if (character == u'{') {
                const int32_t close = source.indexOf(u'}', index);
                if (close < 0) return {};
                index = close + 1;
                continue;
            }
        } else if (character == u'.' || character == u'^' || character == u'$' || character == u'}' ||
                   character == u']' || character == u'#') {
            if (depth == 0) endRun();
        } else if (depth == 0) {
            runs.back().append(character);
        }
        index = next;
    }
    if (depth != 0) return {};
    const icu::UnicodeString* longest = &runs.front();
    for (const auto& run : runs) {
        if (run.length() > longest->length()) longest = &run;
    }
    std::string text;
    longest->toUTF8String(text);
    return text;
}

} // namespace ulvo
