#pragma once

#include <span>
#include <string_view>

namespace ulvo {

// One replacement of the built-in English translation: `match` is found in the text and replaced
// by `replacement`.
struct EnglishRuntimeTranslationRow {
    std::string_view match;
    std::string_view replacement;

    bool operator==(const EnglishRuntimeTranslationRow&) const = default;
};

// Regular expressions (ICU syntax) with replacement templates that name captured groups as
// "$1" to "$4", in the order in which they are applied. A group named "preset" or "workMode"
// ("(?<preset>.+)", written "${preset}" in the template) holds the name of a preset or a work
// mode: the name of one the program ships is put in English, any other name stays exactly as the
// user typed it, untouched by the rows after it.
std::span<const EnglishRuntimeTranslationRow> englishRuntimePatternRows();

// Exact Korean phrases with their English, in the order in which they are applied.
std::span<const EnglishRuntimeTranslationRow> englishRuntimeLiteralRows();

} // namespace ulvo
