#pragma once

#include <string>
#include <string_view>

namespace ulvo {

// The English the program itself knows for a Korean text that no localization table translates:
// whole messages with their values through regular-expression rows, then the remaining phrases
// and words through literal rows. Korean that no row covers stays in place.
class EnglishRuntimeLocalization {
public:
    // `text` turned into English as far as the rows reach; a text without a Hangul syllable comes
    // back unchanged, byte for byte. Pure and safe from any thread.
    static std::string translate(std::string_view text);

    // True when `text` holds a Hangul syllable (U+AC00 to U+D7A3).
    static bool containsHangulSyllable(std::string_view text);
    // Text that every match of the regular expression `pattern` contains (the longest such run of
    // literal characters outside its groups and classes); empty when none can be told. A text
    // without it cannot match, so the row is neither compiled nor tried for that text.
    static std::string requiredText(std::string_view pattern);
};

} // namespace ulvo
