/*
 * Feeds short tables written in the code to readLocalizableStrings and checks what comes back.
 * Well-formed input has to give the exact entries and no error. Malformed input has to give an
 * empty table and an error whose kind, line and column fit the fault; those inputs are rows of one
 * parameterized test, so another fault takes one more row.
 */
#include "Models/Localization/LocalizableStringsReader.h"

#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(LocalizableStringsReader, ReadsEntriesBetweenCommentsAndWhiteSpace) {
    // The byte order mark at the start is skipped. The second entry spreads over several lines,
    // one of them ended by a carriage return and a line feed, while the line break in the last
    // value belongs to the text.
    const std::string contents = "\xEF\xBB\xBF/* Header\n   spanning lines */\n"
                                 "\"적용됨\" = \"Applied\"; // trailing comment\n"
                                 "\t\"저장\"\r\n=\n\"Save\"   ;\n"
                                 "// a line comment with \"quotes\" = \"inside\";\n"
                                 "\"/* not a comment */\" = \"// nor this\";\n"
                                 "\"여러 줄\" = \"first\nsecond\";";
    const auto read = readLocalizableStrings(contents);
    ASSERT_FALSE(read.error) << read.error->message;
    EXPECT_EQ(read.table, (LocalizableStringsTable{
                              {"적용됨", "Applied"},
                              {"저장", "Save"},
                              {"/* not a comment */", "// nor this"},
                              {"여러 줄", "first\nsecond"},
                          }));
}

TEST(LocalizableStringsReader, ExpandsEscapes) {
    // Raw literals hand the backslashes to the reader instead of the C++ compiler. The reader's \U
    // takes four hexadecimal digits, so U+1F600 needs a surrogate pair: 0x10000 + (0xD83D -
    // 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x1F600.
    const auto read = readLocalizableStrings(R"("say \"hi\"" = "back\\slash\ttab\nline";)"
                                             R"("\UAC00\U00e9" = "\UD83D\UDE00 \U0041";)");
    ASSERT_FALSE(read.error) << read.error->message;
    EXPECT_EQ(read.table, (LocalizableStringsTable{
                              {"say \"hi\"", "back\\slash\ttab\nline"},
                              {"가é", "\U0001F600 A"},
                          }));
}

TEST(LocalizableStringsReader, ARepeatedKeyIsNamedInTheError) {
    const auto read = readLocalizableStrings("\"켜짐\" = \"On\";\n\"켜짐\" = \"Enabled\";");
    ASSERT_TRUE(read.error);
    EXPECT_NE(read.error->message.find("the key \"켜짐\" appears more than once"), std::string::npos)
        << read.error->message;
}

TEST(LocalizableStringsReader, EmptyAndCommentOnlyTablesHaveNoEntries) {
    // The last input is a byte order mark alone, and the line comment is ended by the end of the
    // input instead of a line break.
    for (const char* contents : {"", "  \n\t", "/* nothing */", "// nothing", "\xEF\xBB\xBF"}) {
        const auto read = readLocalizableStrings(contents);
        EXPECT_FALSE(read.error) << contents;
        EXPECT_TRUE(read.table.empty()) << contents;
    }
}

// Line and column count from 1. The name becomes part of the test's name, so it has to be unique
// and hold no spaces or punctuation.
struct MalformedCase {
    const char* name;
    std::string contents;
    LocalizableStringsErrorKind kind;
    std::size_t line;
    std::size_t column;
};

class MalformedLocalizableStrings : public testing::TestWithParam<MalformedCase> {};

// A malformed table is refused whole, with the place of its first fault.
TEST_P(MalformedLocalizableStrings, IsRefusedWithItsPosition) {
    const auto& c = GetParam();
    const auto read = readLocalizableStrings(c.contents);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->kind, c.kind) << read.error->message;
    EXPECT_EQ(read.error->line, c.line) << read.error->message;
    EXPECT_EQ(read.error->column, c.column) << read.error->message;
    // A search from position 0 backwards can match only at the start, so a result of 0 means the
    // message begins with the position.
    EXPECT_EQ(
        read.error->message.rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
        0u)
        << read.error->message;
    // Entries completed before the fault are dropped too, such as the first one of
    // UnclosedComment.
    EXPECT_TRUE(read.table.empty());
}

using ReaderErrorKind = LocalizableStringsErrorKind;

// An unclosed comment or text is reported where it opens, a bad escape at its backslash, a
// repeated key at its second appearance, and a missing sign at the next character that is not
// white space or at the end of the input. In MissingSemicolonAfterKorean nine characters put the
// end at column 10; counting the three-byte Hangul by bytes would give 14.
INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedLocalizableStrings,
    testing::Values(
        MalformedCase{"UnclosedComment", "\"a\" = \"b\";\n  /* never closed", ReaderErrorKind::unterminatedComment, 2,
                      3},
        MalformedCase{"UnclosedString", "\"a\" = \"b;\n", ReaderErrorKind::unterminatedString, 1, 7},
        MalformedCase{"UnquotedKey", "greeting = \"hi\";", ReaderErrorKind::expectedKey, 1, 1},
        MalformedCase{"LoneSlash", "/ \"a\" = \"b\";", ReaderErrorKind::expectedKey, 1, 1},
        MalformedCase{"TextAfterLastEntry", "\"a\" = \"b\"; x", ReaderErrorKind::expectedKey, 1, 12},
        MalformedCase{"MissingEquals", "\"a\" \"b\";", ReaderErrorKind::expectedEquals, 1, 5},
        MalformedCase{"KeyWithoutValue", "\"a\";", ReaderErrorKind::expectedEquals, 1, 4},
        MalformedCase{"MissingValue", "\"a\" = ;", ReaderErrorKind::expectedValue, 1, 7},
        MalformedCase{"ValueNotText", "\"a\" = (\"x\");", ReaderErrorKind::expectedValue, 1, 7},
        MalformedCase{"MissingSemicolonBeforeNextEntry", "\"a\" = \"b\"\n\"c\" = \"d\";",
                      ReaderErrorKind::expectedSemicolon, 2, 1},
        // Columns count characters, not bytes.
        MalformedCase{"MissingSemicolonAfterKorean", "\"키\" = \"값\"", ReaderErrorKind::expectedSemicolon, 1, 10},
        // A text over two lines, with characters of several bytes, keeps the count of both.
        MalformedCase{"MissingSemicolonAfterTextOverTwoLines", "\"a\" = \"첫째\n둘째 줄\" x",
                      ReaderErrorKind::expectedSemicolon, 2, 7},
        MalformedCase{"UnknownEscape", "\"a\\q\" = \"b\";", ReaderErrorKind::invalidEscape, 1, 3},
        MalformedCase{"ShortCodeUnit", "\"\\U12\" = \"b\";", ReaderErrorKind::invalidUnicodeEscape, 1, 2},
        MalformedCase{"LoneLeadSurrogate", "\"a\" = \"x\\UD83Dy\";", ReaderErrorKind::invalidUnicodeEscape, 1, 9},
        MalformedCase{"TrailSurrogateFirst", "\"\\UDE00\\UD83D\" = \"b\";", ReaderErrorKind::invalidUnicodeEscape, 1,
                      2},
        MalformedCase{"DuplicateKey", "\"a\" = \"b\";\n\"a\" = \"c\";", ReaderErrorKind::duplicateKey, 2, 1},
        MalformedCase{"InvalidUTF8", "\"a\" = \"b\";\n\"c\" = \"\xC3\";", ReaderErrorKind::invalidUTF8, 2, 8}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
