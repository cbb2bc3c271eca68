/*
 * Checks that trimming removes Unicode white space from both ends of a text and leaves everything
 * between untouched, including bytes that are not valid UTF-8. One parameterised test runs once
 * for each case in the list.
 */
#include "Models/UnicodeText.h"

#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

struct TrimCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    std::string text;
    std::string expected;
};

class TrimmingWhitespace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimmingWhitespace, RemovesSpacesAndLineBreaksAtBothEnds) {
    EXPECT_EQ(unicode::trimmingWhitespaceAndNewlines(GetParam().text), GetParam().expected);
}

// A broken byte counts as content and stops the trim: in " a \xC3" the leading space goes, but the
// space before the unfinished sequence stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimmingWhitespace,
    ::testing::Values(TrimCase{"Nothing", "abc", "abc"}, TrimCase{"Empty", "", ""},
                      TrimCase{"OnlySpaces", " \t\r\n ", ""}, TrimCase{"InnerSpaceKept", "  a b  ", "a b"},
                      TrimCase{"NoBreakAndIdeographicSpace", "\u00A0\u3000책상\u3000\u00A0", "책상"},
                      TrimCase{"LineAndParagraphSeparators", "\u2028x\u2029", "x"},
                      TrimCase{"NextLine", "\u0085x\u0085", "x"},
                      TrimCase{"InvalidBytesKept", std::string("\xFF a \xFF"), std::string("\xFF a \xFF")},
                      TrimCase{"InvalidByteAtEndAfterSpace", std::string(" a \xC3"), std::string("a \xC3")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
