/*
 * Pins down which display.toml bytes the desired-state parser accepts, what it stores from them,
 * and the exact error text it gives for the rest. The tests feed text through one of the small
 * helpers into the production parser; the result is then either reduced to a string by `outcome`
 * or unwrapped by `configOf` and compared with a config built by hand. Tables of named cases cover
 * errors, line ends, encodings and values, while plain tests cover size limits, the byte order
 * mark, a whole file and custom key sets. No state is shared between tests except constant text,
 * so they can run in any order.
 */
#include "Services/DesiredState/DisplayDesiredStateParser.h"
#include "Services/DesiredState/DesiredStateParseOutcome.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Builds a parser for each call, so nothing from one file can reach the next. It goes through
// `parseData`; the tests that also care about `parseText` call that themselves.
DisplayDesiredStateParseResult parse(std::string_view bytes) {
    return DisplayDesiredStateParser::production().parseData(bytes);
}

// The user-visible outcome: the error text, or "parsed" for a configuration.
std::string outcome(const DisplayDesiredStateParseResult& result) {
    // Takes an already parsed result, so the caller chooses the entry point and the key sets,
    // which the custom-parser test relies on.
    return ulvo::test::desiredStateParseOutcome(result);
}

// Unwraps a result that is expected to be a configuration. An error is recorded as a failure with
// its text and an empty config is returned, so the test goes on: check the size of `displays`
// before indexing into it.
DisplayDesiredStateConfig configOf(const DisplayDesiredStateParseResult& result) {
    if (const auto* error = std::get_if<DisplayDesiredStateParserError>(&result)) {
        // `ADD_FAILURE` rather than an `ASSERT_` macro, because those return without a value and
        // can't be used in a function that returns one.
        ADD_FAILURE() << "unexpected error: " << error->description();
        return {};
    }
    return std::get<DisplayDesiredStateConfig>(result);
}

// Builds an expected display directly, without the parser's checks, so the expectation does not
// depend on the code under test. The selector is taken by value and moved in.
DisplayDesiredStateDisplay block(DisplayDesiredStateSelector selector, DisplayDesiredSoftwareState software) {
    return DisplayDesiredStateDisplay{std::move(selector), software};
}

// One whole file and the full text it must lead to. The expected text is compared as a whole, so a
// changed word or line number in a parser message has to be changed here too.
struct TextCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    std::string file;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const TextCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

// Names the tests after their case instead of their index, so that adding a case in the middle
// does not rename those after it.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

class DisplayDesiredStateParserErrors : public ::testing::TestWithParam<TextCase> {};

// Compares one string for success and failure alike: a file that parses when it should not shows
// up as "parsed" against the expected message.
TEST_P(DisplayDesiredStateParserErrors, ReportTheFirstProblemWithItsText) {
    EXPECT_EQ(outcome(parse(GetParam().file)), GetParam().expected);
}

const std::string validBlock = "[[display]]\nname = \"A\"\ngamma = 1\n";

// Many cases hold two faults to fix the order of checks. Line errors come first, in file order,
// then `schemaVersion`, then `localOnly`, then the blocks from first to last, each for its
// selector before its values. Within a line, an empty value is malformed before the key is looked
// at, and a repeated key is reported before its value is read: `gamma = oops` after `gamma = 1` is
// a duplicate, not an invalid number. A file of comments is not empty; it fails for lacking a
// selector in block 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayDesiredStateParserErrors,
    ::testing::Values(
        TextCase{"EmptyFile", "", "display.toml is empty."},
        TextCase{"OnlyBlanksAndLineEnds", " \n\t\r\n  \n\u3000\n", "display.toml is empty."},
        TextCase{"OnlyComments", "# nothing yet\n   # still nothing\n",
                 "Display block 1 must include exactly one selector: displayID, identity, or name."},
        TextCase{"TopLevelKeysButNoBlock", "schemaVersion = 1\nlocalOnly = true\n",
                 "Display block 1 must include exactly one selector: displayID, identity, or name."},
        TextCase{"LineWithoutEqualsKeepsCommentAndBlanks", "[[display]]\n  [display]  # single brackets\n",
                 "Malformed display.toml line 2:   [display]  # single brackets"},
        TextCase{"HeaderWithInnerSpaces", "[[ display ]]\nname = \"A\"\ngamma = 1\n",
                 "Malformed display.toml line 1: [[ display ]]"},
        TextCase{"OtherTableHeader", "[[monitor]]\n", "Malformed display.toml line 1: [[monitor]]"},
        TextCase{"EmptyKey", "[[display]]\n = 1\n", "Malformed display.toml line 2:  = 1"},
        TextCase{"EmptyValue", "[[display]]\nname = \"A\"\ngamma =\n", "Malformed display.toml line 3: gamma ="},
        TextCase{"ValueOnlyAComment", "[[display]]\ngamma = # later\n",
                 "Malformed display.toml line 2: gamma = # later"},
        TextCase{"EscapedQuoteOpensNoQuotedSection", "[[display]]\nlabel \\\" # = 1\n",
                 "Malformed display.toml line 2: label \\\" # = 1"},
        TextCase{"EqualsInsideComment", "[[display]]\ngamma # = 1\n", "Malformed display.toml line 2: gamma # = 1"},
        TextCase{"UnknownTopLevelKey", "colour = 1\n", "Unknown top-level key on line 1: colour"},
        TextCase{"TopLevelKeysAreCaseSensitive", "SchemaVersion = 1\n",
                 "Unknown top-level key on line 1: SchemaVersion"},
        TextCase{"SelectorBeforeHeader", "name = \"A\"\n" + validBlock,
                 "Display key appears before [[display]] on line 1: name"},
        TextCase{"SoftwareKeyBeforeHeader", "# top\n\ngamma = 1\n" + validBlock,
                 "Display key appears before [[display]] on line 3: gamma"},
        TextCase{"UnsupportedActionBeforeHeader", "brightness = 0.5\n" + validBlock,
                 "Display key appears before [[display]] on line 1: brightness"},
        TextCase{"UnsupportedActionInBlock", "[[display]]\nname = \"A\"\nbrightness = 0.5\n",
                 "Unsupported display action on line 3: brightness. DDC/input/resolution/HDR/undocumented display "
                 "API actions are not supported."},
        TextCase{"EmptyValueIsMalformedBeforeKeyChecks", "[[display]]\ninputSource = \n",
                 "Malformed display.toml line 2: inputSource = "},
        TextCase{"UnsupportedActionWithAnyValue", "[[display]]\nhdr = \"on\"\n",
                 "Unsupported display action on line 2: hdr. DDC/input/resolution/HDR/undocumented display API "
                 "actions are not supported."},
        TextCase{"TopLevelKeyInsideBlock", "[[display]]\nschemaVersion = 1\n",
                 "Unknown display key on line 2: schemaVersion"},
        TextCase{"DisplayKeysAreCaseSensitive", "[[display]]\nname = \"A\"\nGamma = 1\n",
                 "Unknown display key on line 3: Gamma"},
        TextCase{"DottedKey", "[[display]]\nname = \"A\"\ndisplay.gamma = 1\n",
                 "Unknown display key on line 3: display.gamma"},
        TextCase{"DuplicateTopLevelKey", "schemaVersion = 1\nschemaVersion = 1\n",
                 "Duplicate key on line 2: schemaVersion"},
        TextCase{"DuplicateKeyEvenWithInvalidSecondValue", "[[display]]\nname = \"A\"\ngamma = 1\ngamma = oops\n",
                 "Duplicate key on line 4: gamma"},
        TextCase{"DuplicateSelectorInBlock", "[[display]]\ndisplayID = 1\ndisplayID = 1\ngamma = 1\n",
                 "Duplicate key on line 3: displayID"},
        TextCase{"TwoSelectors", "[[display]]\nname = \"A\"\ndisplayID = 2\ngamma = 1\n",
                 "Display block 1 has multiple selectors; use exactly one of displayID, identity, or name."},
        TextCase{"SelectorWithoutValues", "[[display]]\nname = \"A\"\n",
                 "Display block 1 has no supported software desired values."},
        TextCase{"ValuesWithoutSelector", "[[display]]\ngamma = 1\n",
                 "Display block 1 must include exactly one selector: displayID, identity, or name."},
        TextCase{"EmptyBlockReportsSelectorFirst", "[[display]]\n",
                 "Display block 1 must include exactly one selector: displayID, identity, or name."},
        TextCase{"FailingSecondBlockIsNumbered", validBlock + "[[display]]\nidentity = \"x\"\n",
                 "Display block 2 has no supported software desired values."},
        TextCase{"FirstFailingBlockWins", validBlock + "[[display]]\ngamma = 1\n[[display]]\nname = \"B\"\n",
                 "Display block 2 must include exactly one selector: displayID, identity, or name."},
        TextCase{"InvalidNumber", "[[display]]\nname = \"A\"\ncontrast = 1.\n",
                 "Invalid numeric value for contrast on line 3."},
        TextCase{"OutOfRange", "[[display]]\nname = \"A\"\nsoftwareBrightness = 0.09\n",
                 "Numeric value for softwareBrightness on line 3 is outside the safe range."},
        TextCase{"QuotedBoolean", "localOnly = \"true\"\n", "Invalid boolean value for localOnly on line 1."},
        TextCase{"CapitalisedBoolean", "localOnly = True\n", "Invalid boolean value for localOnly on line 1."},
        TextCase{"UnquotedName", "[[display]]\nname = Studio\n", "Invalid string value for name on line 2."},
        TextCase{"UnsupportedSchemaVersion", "schemaVersion = 2\n" + validBlock,
                 "Unsupported display.toml schemaVersion 2."},
        TextCase{"NegativeSchemaVersion", "schemaVersion = -3\n" + validBlock,
                 "Unsupported display.toml schemaVersion -3."},
        TextCase{"FractionalSchemaVersion", "schemaVersion = 1.0\n" + validBlock,
                 "Invalid numeric value for schemaVersion on line 1."},
        TextCase{"SchemaVersionBeyond64Bits", "schemaVersion = 9223372036854775808\n" + validBlock,
                 "Invalid numeric value for schemaVersion on line 1."},
        TextCase{"SchemaVersionCheckedBeforeBlocks", "schemaVersion = 2\n",
                 "Unsupported display.toml schemaVersion 2."},
        TextCase{"LineErrorWinsOverSchemaVersion", "schemaVersion = 2\n[[display]]\nname = \"A\"\nwhat\n",
                 "Malformed display.toml line 4: what"},
        TextCase{"LocalOnlyFalse", "localOnly = false\n" + validBlock,
                 "display.toml must set localOnly = true or omit it; network/server/telemetry configs are not "
                 "supported."},
        TextCase{"LocalOnlyFalseCheckedAfterEveryLine", "localOnly = false\n[[display]]\nname = \"A\"\nmode = 1\n",
                 "Unknown display key on line 4: mode"},
        TextCase{"SchemaVersionBeforeLocalOnly", "localOnly = false\nschemaVersion = 3\n" + validBlock,
                 "Unsupported display.toml schemaVersion 3."},
        TextCase{"LocalOnlyBeforeBlocks", "localOnly = false\n[[display]]\n",
                 "display.toml must set localOnly = true or omit it; network/server/telemetry configs are not "
                 "supported."},
        TextCase{"InvalidUTF8", validBlock + "# caf\xe9\n", "display.toml must be UTF-8 text."}),
    caseName);

// A file made of `lines` joined with `separator`.
std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
    std::string file;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // The separator goes between lines and not after the last: "a" and "b" with "\r\n" give
        // "a\r\nb". A caller that wants a final line end passes an empty last line.
        file += (index == 0 ? "" : separator) + lines[index];
    }
    return file;
}

struct LineEndCase {
    const char* name;
    std::string separator;
};

void PrintTo(const LineEndCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredStateParserLineEnds : public ::testing::TestWithParam<LineEndCase> {};

// Checks each separator twice: once by the line number in an error, once by the values read on
// either side of it.
TEST_P(DisplayDesiredStateParserLineEnds, EachLineEndEndsOneLine) {
    const auto& separator = GetParam().separator;
    EXPECT_EQ(outcome(parse(joined({"[[display]]", "name = \"A\"", "not a key", "gamma = 1"}, separator))),
              "Malformed display.toml line 3: not a key");

    DisplayDesiredSoftwareState software;
    software.gamma = 1.2;
    software.warmth = -0.5;
    // The last element is empty, so this file ends with a separator while the one above does not.
    // A stray byte left on a line would spoil the header, the quoted name or a number.
    const auto config = configOf(parse(
        joined({"schemaVersion = 1", "[[display]]", "name = \"A\"", "gamma = 1.2", "warmth = -0.5", ""}, separator)));
    EXPECT_EQ(config.displays, (std::vector{block(DisplayDesiredStateSelector::name("A"), software)}));
}

// The names come from a lambda because `caseName` takes only `TextCase` parameters. The carriage
// return appears both alone and in front of a line feed, which must not make the pair count twice.
INSTANTIATE_TEST_SUITE_P(Separators, DisplayDesiredStateParserLineEnds,
                         ::testing::Values(LineEndCase{"LineFeed", "\n"}, LineEndCase{"CarriageReturnLineFeed", "\r\n"},
                                           LineEndCase{"CarriageReturn", "\r"}, LineEndCase{"VerticalTab", "\v"},
                                           LineEndCase{"FormFeed", "\f"}, LineEndCase{"NextLine", "\u0085"},
                                           LineEndCase{"LineSeparator", "\u2028"},
                                           LineEndCase{"ParagraphSeparator", "\u2029"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test may share the fixture's name, since the instantiated suite is registered under its
// `Separators/` prefix.
TEST(DisplayDesiredStateParserLineEnds, LineFeedThenCarriageReturnAreTwoLineEnds) {
    EXPECT_EQ(outcome(parse("[[display]]\n\rname\n")), "Malformed display.toml line 3: name");
}

TEST(DisplayDesiredStateParserLimits, AcceptsExactlyTheMaximumSizeAndRefusesOneByteMore) {
    // Ends in `#`, so the filler that follows is one long comment and cannot change what is
    // parsed.
    const std::string head = "[[display]]\nname = \"A\"\ngamma = 1.2\n#";
    // The head is 36 bytes, which leaves 65500 for the filler. Parentheses are needed here: braces
    // would pick the initializer-list constructor and make a string of two characters.
    std::string atLimit = head + std::string(65536 - head.size(), 'x');
    ASSERT_EQ(atLimit.size(), 65536U);
    DisplayDesiredSoftwareState software;
    software.gamma = 1.2;
    EXPECT_EQ(configOf(parse(atLimit)).displays,
              (std::vector{block(DisplayDesiredStateSelector::name("A"), software)}));

    // The extra byte is still inside the comment, so nothing but the size can cause the refusal.
    // The message gives the actual size as well as the limit.
    EXPECT_EQ(outcome(parse(atLimit + "x")), "display.toml is too large (65537 bytes); maximum is 65536 bytes.");
    // All blanks, which within the limit would be reported as empty: the size check has to come
    // before that one too.
    EXPECT_EQ(outcome(parse(std::string(2 * 1024 * 1024, ' '))),
              "display.toml is too large (2097152 bytes); maximum is 65536 bytes.");
    // The size is judged before the bytes are decoded.
    EXPECT_EQ(outcome(parse(std::string(65537, '\xff'))),
              "display.toml is too large (65537 bytes); maximum is 65536 bytes.");
}

// A line holding a byte sequence that is not valid UTF-8, kept apart from `TextCase` because the
// expected message is the same for the whole table.
struct BytesCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BytesCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredStateParserUTF8 : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DisplayDesiredStateParserUTF8, InvalidBytesAnywhereAreRefusedBeforeAnyLine) {
    // The first line alone would be malformed: the encoding is checked first.
    const std::string file = "not a key\n[[display]]\nname = \"A\"\ngamma = 1\n" + GetParam().bytes + "\n";
    EXPECT_EQ(outcome(parse(file)), "display.toml must be UTF-8 text.");
    EXPECT_EQ(outcome(DisplayDesiredStateParser::production().parseText(file)), "display.toml must be UTF-8 text.");
}

// The test adds a line feed after the bytes, so the truncated sequence is cut off by that
// character and not by the end of the file. A hex escape in C++ takes in as many hex digits as
// follow it, which is why each one here ends at another escape or at the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DisplayDesiredStateParserUTF8,
    ::testing::Values(BytesCase{"Latin1InComment", "# caf\xe9"}, BytesCase{"StrayContinuation", "name = \"\x80\""},
                      BytesCase{"TruncatedAtEnd", "# \xe2\x82"}, BytesCase{"Overlong", "# \xc0\xaf"},
                      BytesCase{"Surrogate", "# \xed\xa0\x80"}, BytesCase{"BeyondUnicode", "# \xf4\x90\x80\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// Some editors save UTF-8 with a byte order mark first: it is skipped, and the first key is read
// as written. A mark anywhere else is text like any other.
TEST(DisplayDesiredStateParser, SkipsAByteOrderMarkAtTheStart) {
    DisplayDesiredSoftwareState software;
    software.gamma = 1.2;
    const auto expected = std::vector{block(DisplayDesiredStateSelector::name("A"), software)};
    // The letter after the mark matters in the source: `s` is no hex digit, so the escape ends
    // there. A key starting with a to f, such as `contrast`, would need the literal split in two.
    EXPECT_EQ(configOf(parse("\xEF\xBB\xBFschemaVersion = 1\n[[display]]\nname = \"A\"\ngamma = 1.2\n")).displays,
              expected);
    EXPECT_EQ(configOf(parse("\xEF\xBB\xBF[[display]]\nname = \"A\"\ngamma = 1.2\n")).displays, expected);
    // At most one mark is skipped. The second stays in front of the key and makes it unknown, and
    // the message shows it as it was read.
    EXPECT_EQ(outcome(parse("\xEF\xBB\xBF\xEF\xBB\xBFschemaVersion = 1\n")),
              "Unknown top-level key on line 1: \xEF\xBB\xBFschemaVersion");
    EXPECT_EQ(outcome(parse("[[display]]\n\xEF\xBB\xBFname = \"A\"\n")),
              "Unknown display key on line 2: \xEF\xBB\xBFname");
    // The mark does not count as content: once it is skipped, a lone blank line is left and the
    // file is empty.
    EXPECT_EQ(outcome(parse("\xEF\xBB\xBF \n")), "display.toml is empty.");
}

TEST(DisplayDesiredStateParser, ReadsAWholeFile) {
    // Mixes the layouts a hand-written file may have: comments after headers and values, a blank
    // line, a tab before a key, and `displayID=1` without blanks. The last name holds `#` and `=`
    // inside its quotes, where they must neither start a comment nor split the line.
    const std::string file = "# Desk at home\n"
                             "schemaVersion = 1\n"
                             "localOnly = true   # never anything else\n"
                             "\n"
                             "[[display]] # the built-in panel\n"
                             "displayID=1\n"
                             "\tsoftwareBrightness = 0.8\n"
                             "contrast = 1.1\n"
                             "gamma = 1.2 # a little darker\n"
                             "redGamma = 0.9\n"
                             "greenGamma = 1\n"
                             "blueGamma = 2.5\n"
                             "redGain = 0\n"
                             "greenGain = 2.0\n"
                             "blueGain = 0.95\n"
                             "warmth = -1\n"
                             "outputFilter = \"invert\"\n"
                             "[[display]]\n"
                             "identity = \"vendor-1-model-2-serial-3-external\"\n"
                             "gamma = 0.2\n"
                             "[[display]]\n"
                             "name = \"  Studio # 2 = left  \"\n"
                             "outputFilter = \"none\"\n";
    // Sets each software key, so a value stored in the wrong field breaks the comparison; several
    // of the values lie at an end of their range.
    DisplayDesiredSoftwareState everything;
    everything.softwareBrightness = 0.8;
    everything.contrast = 1.1;
    everything.gamma = 1.2;
    everything.redGamma = 0.9;
    everything.greenGamma = 1;
    everything.blueGamma = 2.5;
    // Zero is a value of its own and must not be taken for an omitted key.
    everything.redGain = 0;
    everything.greenGain = 2;
    everything.blueGain = 0.95;
    everything.warmth = -1;
    everything.outputFilter = OutputFilter::invert;
    // A fresh state with one field set: values from the block before must not carry over into this
    // one.
    DisplayDesiredSoftwareState gammaOnly;
    gammaOnly.gamma = 0.2;
    DisplayDesiredSoftwareState filterOnly;
    filterOnly.outputFilter = OutputFilter::none;

    DisplayDesiredStateConfig expected;
    // The displays are kept in file order, and each block uses a different kind of selector.
    expected.displays = {
        block(DisplayDesiredStateSelector::displayID(1), everything),
        block(DisplayDesiredStateSelector::identity("vendor-1-model-2-serial-3-external"), gammaOnly),
        block(DisplayDesiredStateSelector::name("  Studio # 2 = left  "), filterOnly),
    };
    const auto parsed = parse(file);
    EXPECT_EQ(configOf(parsed), expected);
    // The same file through the other entry point must give the same configuration.
    EXPECT_EQ(configOf(DisplayDesiredStateParser::production().parseText(file)), expected);
}

// Repeated keys are judged within a block, so a new header starts over: `name` and `warmth` may
// occur again, and even two identical blocks are both kept rather than merged or refused.
TEST(DisplayDesiredStateParser, SameKeyInTwoBlocksAndDefaultsForOmittedTopLevelKeys) {
    const auto config =
        configOf(parse("[[display]]\nname = \"A\"\nwarmth = 1\n[[display]]\nname = \"A\"\nwarmth = 1\n"));
    // Neither key is in the file, so these are the values a user gets by leaving them out.
    EXPECT_EQ(config.schemaVersion, 1);
    EXPECT_TRUE(config.localOnly);
    // Stops the test here if the count is wrong, since indexing past the end below would be
    // undefined behaviour.
    ASSERT_EQ(config.displays.size(), 2U);
    EXPECT_EQ(config.displays[0], config.displays[1]);
    // The id starts with the kind of selector, then a colon and the selector's text.
    EXPECT_EQ(config.displays[1].id(), "name:A");
}

// One value written into a block of its own; the outcome is the stored value as text or the
// error text.
struct ValueCase {
    const char* name;
    // Also decides which companion line `parseValue` adds.
    std::string key;
    // Written into the file as it stands, so the quotes of a string value are part of it.
    std::string value;
    // "parsed" or the error text.
    std::string expected;
};

void PrintTo(const ValueCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

// Wraps one value in a block that is otherwise complete, so the value alone decides the outcome.
// The companion line comes second and the tested key third, which is the line number the message
// helpers below expect.
DisplayDesiredStateParseResult parseValue(const ValueCase& valueCase) {
    // A new selector key has to be added here as well. Otherwise it would be paired with
    // `displayID = 1`, and a good value would be refused because the block has two selectors.
    const bool isSelector = valueCase.key == "displayID" || valueCase.key == "identity" || valueCase.key == "name";
    const std::string other = isSelector ? "gamma = 1" : "displayID = 1";
    return parse("[[display]]\n" + other + "\n" + valueCase.key + " = " + valueCase.value + "\n");
}

// The text for a value that cannot be read as a number of the key's kind. The line is fixed at 3
// to match `parseValue`.
std::string invalidNumber(const std::string& key) {
    return "Invalid numeric value for " + key + " on line 3.";
}
// The text for a value that reads as a number but lies beyond the limits of its key.
std::string outsideRange(const std::string& key) {
    return "Numeric value for " + key + " on line 3 is outside the safe range.";
}
std::string invalidString(const std::string& key) {
    return "Invalid string value for " + key + " on line 3.";
}

// Instantiated once for numbers and once for strings; the two prefixes keep their test names
// apart.
class DisplayDesiredStateParserValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DisplayDesiredStateParserValues, AreCheckedByKey) {
    EXPECT_EQ(outcome(parseValue(GetParam())), GetParam().expected);
}

// Separates values that cannot be read from values out of range. For `displayID`, 4294967295 is
// the largest 32-bit number and passes, 4294967296 is outside the range, and 1 followed by 20
// zeros does not even fit in 64 bits, so it is invalid. Likewise 10^309 exceeds the largest double
// and is invalid, while a fraction too small for a double becomes 0 and passes as a gain. `007` is
// 7: too high for `contrast`, fine as an id. A minus sign before zero is accepted for a gain but
// not for an id.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DisplayDesiredStateParserValues,
    ::testing::Values(
        ValueCase{"BrightnessLowestEnd", "softwareBrightness", "0.1", "parsed"},
        ValueCase{"BrightnessHighestEnd", "softwareBrightness", "1.5", "parsed"},
        ValueCase{"BrightnessBelow", "softwareBrightness", "0.09", outsideRange("softwareBrightness")},
        ValueCase{"BrightnessAbove", "softwareBrightness", "1.51", outsideRange("softwareBrightness")},
        ValueCase{"ContrastEnds", "contrast", "0.2", "parsed"},
        ValueCase{"ContrastAbove", "contrast", "2.01", outsideRange("contrast")},
        ValueCase{"GammaHighestEnd", "gamma", "3.0", "parsed"},
        ValueCase{"GammaBelow", "gamma", "0.19", outsideRange("gamma")},
        ValueCase{"ChannelGammaLowestEnd", "redGamma", "0.4", "parsed"},
        ValueCase{"ChannelGammaBelow", "greenGamma", "0.39", outsideRange("greenGamma")},
        ValueCase{"ChannelGammaAbove", "blueGamma", "2.51", outsideRange("blueGamma")},
        ValueCase{"GainZero", "redGain", "0", "parsed"}, ValueCase{"GainNegativeZero", "greenGain", "-0.0", "parsed"},
        ValueCase{"GainNegative", "blueGain", "-0.01", outsideRange("blueGain")},
        ValueCase{"GainAbove", "redGain", "2.000001", outsideRange("redGain")},
        ValueCase{"WarmthLowestEnd", "warmth", "-1", "parsed"}, ValueCase{"WarmthHighestEnd", "warmth", "1", "parsed"},
        ValueCase{"WarmthBelow", "warmth", "-1.01", outsideRange("warmth")},
        ValueCase{"LeadingZerosReadAsDecimal", "contrast", "007", outsideRange("contrast")},
        ValueCase{"TrailingPoint", "contrast", "1.", invalidNumber("contrast")},
        ValueCase{"LeadingPoint", "contrast", ".5", invalidNumber("contrast")},
        ValueCase{"PlusSign", "contrast", "+1", invalidNumber("contrast")},
        ValueCase{"Exponent", "contrast", "1e0", invalidNumber("contrast")},
        ValueCase{"Quoted", "contrast", "\"1\"", invalidNumber("contrast")},
        ValueCase{"Underscore", "contrast", "1_0", invalidNumber("contrast")},
        ValueCase{"HexPrefix", "contrast", "0x1", invalidNumber("contrast")},
        ValueCase{"CommaAsSeparator", "contrast", "1,5", invalidNumber("contrast")},
        ValueCase{"DoubleMinus", "warmth", "--1", invalidNumber("warmth")},
        ValueCase{"LoneMinus", "warmth", "-", invalidNumber("warmth")},
        ValueCase{"Infinity", "contrast", "inf", invalidNumber("contrast")},
        ValueCase{"NotANumber", "contrast", "nan", invalidNumber("contrast")},
        ValueCase{"BeyondLargestDouble", "contrast", "1" + std::string(309, '0'), invalidNumber("contrast")},
        ValueCase{"NegativeBeyondLargestDouble", "warmth", "-1" + std::string(309, '0') + ".5",
                  invalidNumber("warmth")},
        ValueCase{"BelowSmallestDoubleIsZero", "redGain", "0." + std::string(400, '0') + "1", "parsed"},
        ValueCase{"DigitsOfAnotherScript", "contrast", "\u0661", invalidNumber("contrast")},
        ValueCase{"EqualsInValue", "gamma", "1=2", invalidNumber("gamma")},
        ValueCase{"ArrayValue", "gamma", "[1]", invalidNumber("gamma")},
        ValueCase{"DisplayIDZero", "displayID", "0", "parsed"},
        ValueCase{"DisplayIDLargest", "displayID", "4294967295", "parsed"},
        ValueCase{"DisplayIDLeadingZeros", "displayID", "007", "parsed"},
        ValueCase{"DisplayIDAbove32Bits", "displayID", "4294967296", outsideRange("displayID")},
        ValueCase{"DisplayIDNegative", "displayID", "-1", outsideRange("displayID")},
        ValueCase{"DisplayIDNegativeZero", "displayID", "-0", outsideRange("displayID")},
        ValueCase{"DisplayIDBeyond64Bits", "displayID", "1" + std::string(20, '0'), invalidNumber("displayID")},
        ValueCase{"DisplayIDQuoted", "displayID", "\"2\"", invalidNumber("displayID")},
        ValueCase{"DisplayIDFraction", "displayID", "2.0", invalidNumber("displayID")},
        ValueCase{"DisplayIDPlusSign", "displayID", "+2", invalidNumber("displayID")}),
    [](const auto& info) { return std::string(info.param.name); });

// A string needs its own opening and closing quote, so a lone `"` does not serve as both. A quote
// in between is refused even after a backslash, which also rules out two strings on a line and
// triple quotes. Names may not be blank, and filter names must match exactly, in case and without
// padding.
INSTANTIATE_TEST_SUITE_P(
    Strings, DisplayDesiredStateParserValues,
    ::testing::Values(ValueCase{"Name", "name", "\"Studio Panel\"", "parsed"},
                      ValueCase{"NameInKorean", "name", "\"사무실 모니터\"", "parsed"},
                      ValueCase{"Identity", "identity", "\"vendor-1-model-2-serial-3-external\"", "parsed"},
                      ValueCase{"EmptyName", "name", "\"\"", invalidString("name")},
                      ValueCase{"BlankName", "name", "\" \t \"", invalidString("name")},
                      ValueCase{"LoneQuote", "name", "\"", invalidString("name")},
                      ValueCase{"UnclosedNameKeepsComment", "name", "\"Studio # left", invalidString("name")},
                      ValueCase{"EscapedQuote", "name", "\"a\\\"b\"", invalidString("name")},
                      ValueCase{"TwoStrings", "identity", "\"a\" \"b\"", invalidString("identity")},
                      ValueCase{"SingleQuotes", "name", "'Studio'", invalidString("name")},
                      ValueCase{"MultiLineQuotes", "name", "\"\"\"Studio\"\"\"", invalidString("name")},
                      ValueCase{"UnquotedFilter", "outputFilter", "none", invalidString("outputFilter")},
                      ValueCase{"CapitalisedFilter", "outputFilter", "\"Invert\"", invalidString("outputFilter")},
                      ValueCase{"UnknownFilter", "outputFilter", "\"sepia\"", invalidString("outputFilter")},
                      ValueCase{"PaddedFilter", "outputFilter", "\" none\"", invalidString("outputFilter")}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs the text as written in the file, quotes included, with the text the selector must hold.
// Both are C++ literals, so `\\n` is a backslash and an n, while `\n` is a real line feed.
struct StoredStringCase {
    const char* name;
    std::string value;
    std::string stored;
};

void PrintTo(const StoredStringCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredStateParserStoredStrings : public ::testing::TestWithParam<StoredStringCase> {};

// The `gamma` line is there to complete the block. Comparing whole selectors checks the kind as
// well as the text.
TEST_P(DisplayDesiredStateParserStoredStrings, KeepTheInnerTextWithOnlyLineFeedEscapes) {
    const auto config = configOf(parse("[[display]]\nname = " + GetParam().value + "\ngamma = 1\n"));
    ASSERT_EQ(config.displays.size(), 1U);
    EXPECT_EQ(config.displays[0].selector, DisplayDesiredStateSelector::name(GetParam().stored));
}

// Just the pair backslash and n is replaced, with no regard to a backslash before it: in the file
// `a\\n` is stored as an a, one backslash and a line feed. Other pairs, such as `\t` in a path,
// stay two characters. Text after the closing quote may be a comment, but `#` inside the quotes
// belongs to the name.
INSTANTIATE_TEST_SUITE_P(Texts, DisplayDesiredStateParserStoredStrings,
                         ::testing::Values(StoredStringCase{"BlanksKept", "\"  Studio  \"", "  Studio  "},
                                           StoredStringCase{"HashInsideQuotes", "\"Desk #2\" # the left one",
                                                            "Desk #2"},
                                           StoredStringCase{"LineFeedEscape", "\"Top\\nBottom\"", "Top\nBottom"},
                                           StoredStringCase{"OtherEscapesKept", "\"C:\\tmp\\\\x\"", "C:\\tmp\\\\x"},
                                           StoredStringCase{"EscapedBackslashBeforeN", "\"a\\\\n\"", "a\\\n"},
                                           StoredStringCase{"EqualsAndColons", "\"a = b: c\"", "a = b: c"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value tables tell whether a number is accepted; this checks what is stored for it.
TEST(DisplayDesiredStateParser, StoresNumbersAsWrittenWhateverTheLocale) {
    const auto config = configOf(parse("[[display]]\ndisplayID = 007\ngamma = 1.2 # comment\nwarmth = -0.25\n"));
    ASSERT_EQ(config.displays.size(), 1U);
    EXPECT_EQ(config.displays[0].selector, DisplayDesiredStateSelector::displayID(7));
    // An exact comparison is meant: the parser must arrive at the same double as the compiler does
    // for this literal. An unset field would not compare equal either.
    EXPECT_EQ(config.displays[0].software.gamma, 1.2);
    EXPECT_EQ(config.displays[0].software.warmth, -0.25);
    // A key the block leaves out stays unset instead of getting a neutral value, so it can be told
    // apart from one that was written.
    EXPECT_EQ(config.displays[0].software.contrast, std::nullopt);
}

TEST(DisplayDesiredStateParser, UsesTheKeySetsItWasGiven) {
    // The sets are, in order, top-level keys, selectors, software keys and unsupported actions.
    // `contrast` moves from the software keys to the unsupported ones to show that the messages
    // follow these sets and not a built-in list. One parser serves all the calls below, so it must
    // keep nothing between files.
    const DisplayDesiredStateParser parser({"schemaVersion"}, {"name"}, {"gamma"}, {"contrast"});
    EXPECT_EQ(outcome(parser.parseData("[[display]]\nname = \"A\"\ncontrast = 1\n")),
              "Unsupported display action on line 3: contrast. DDC/input/resolution/HDR/undocumented display API "
              "actions are not supported.");
    // In none of the four sets, so it is unknown, although the production parser takes it as a
    // selector.
    EXPECT_EQ(outcome(parser.parseData("[[display]]\ndisplayID = 1\ngamma = 1\n")),
              "Unknown display key on line 2: displayID");
    EXPECT_EQ(outcome(parser.parseData("localOnly = true\n")), "Unknown top-level key on line 1: localOnly");
    // `name` was already read in the first call above; it is no duplicate here, since each call
    // starts afresh.
    EXPECT_EQ(outcome(parser.parseData("[[display]]\nname = \"A\"\ngamma = 1\n")), "parsed");
}

} // namespace
} // namespace ulvo
