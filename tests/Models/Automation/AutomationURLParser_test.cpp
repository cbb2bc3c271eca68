/*
 * Checks the parser that turns a URL into a command or one specific error. Most tests feed a table
 * to expectParses, which compares the whole variant, so the error kind and its payload must both
 * match. The tables go from accepted spellings through scheme, path and query rules to text
 * refused as malformed or too long. Several rows break two rules at once and so fix which error
 * wins. The last test covers the Korean error messages.
 */
#include "Models/Automation/AutomationURLParser.h"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using ParsedURL = std::variant<AutomationCommand, AutomationURLError>;
using URLErrorKind = AutomationURLError::Kind;

// The outer braces wrap the specific command in the general AutomationCommand, the type the parser
// returns.
AutomationCommand presetCommand(std::string query, AutomationTarget target) {
    return {AutomationCommand::ApplySafePreset{std::move(query), std::move(target)}};
}

AutomationCommand sceneCommand(std::string query, AutomationTarget target) {
    return {AutomationCommand::ApplySafeScene{std::move(query), std::move(target)}};
}

// For errors that quote nothing from the URL; the overload below also carries the offending text.
ParsedURL urlError(URLErrorKind kind) {
    return AutomationURLError::of(kind);
}

ParsedURL urlError(URLErrorKind kind, std::string payload) {
    return AutomationURLError::of(kind, std::move(payload));
}

struct ParserCase {
    std::string url;
    ParsedURL expected;
};

// The URL is printed on failure, since the rows have no other label.
void expectParses(const std::vector<ParserCase>& cases) {
    for (const auto& testCase : cases) {
        EXPECT_EQ(AutomationURLParser::command(testCase.url), testCase.expected) << testCase.url;
    }
}

TEST(AutomationURLParserTest, CommandsTravelAsHostOrPathInEitherSchemeAndAnyLetterCase) {
    const AutomationCommand open{AutomationCommand::Open{}};
    const AutomationCommand diagnostics{AutomationCommand::Diagnostics{}};
    expectParses({
        {"ulvo://open", open},
        {"ulvo://open/", open},
        {"ULVO://OPEN", open},
        {"quillane://diagnostics", diagnostics},
        {"Quillane:diagnostics", diagnostics},
        {"ulvo:/open", open},
        {"ulvo:///open/", open},
        {"ulvo://open#later", open},
        // An empty query carries no items.
        {"ulvo://open?", open},
        {"ulvo://apply-safe-scene?scene=work&scope=all-visible", sceneCommand("work", AutomationTarget::allVisible())},
        {"ulvo:apply-safe-preset?preset=warm&display=2", presetCommand("warm", AutomationTarget::display("2"))},
    });
}

TEST(AutomationURLParserTest, SchemeHostAndPathRules) {
    // After a host command only "/" is tolerated as a path; anything longer is reported whole,
    // including its last slash. Unknown commands are reported in lower case, so Launch becomes
    // launch, while query keys keep their spelling. With two unknown keys the first is named.
    expectParses({
        {"https://open", urlError(URLErrorKind::unsupportedScheme, "https")},
        // The scheme is reported as written.
        {"Ulvox://open", urlError(URLErrorKind::unsupportedScheme, "Ulvox")},
        {"//open", urlError(URLErrorKind::unsupportedScheme)},
        {"open", urlError(URLErrorKind::unsupportedScheme)},
        {"ulvo://open/extra", urlError(URLErrorKind::unexpectedPath, "/extra")},
        {"ulvo://open/extra/", urlError(URLErrorKind::unexpectedPath, "/extra/")},
        // From the path, a second segment makes a longer name.
        {"ulvo:open/extra", urlError(URLErrorKind::unknownCommand, "open/extra")},
        {"ulvo://", urlError(URLErrorKind::missingCommand)},
        {"ulvo:", urlError(URLErrorKind::missingCommand)},
        {"ulvo:///", urlError(URLErrorKind::missingCommand)},
        {"ulvo://Launch", urlError(URLErrorKind::unknownCommand, "launch")},
        {"ulvo://open?x=1&y=2", urlError(URLErrorKind::unknownQueryKey, "x")},
        {"ulvo://diagnostics?Verbose", urlError(URLErrorKind::unknownQueryKey, "Verbose")},
    });
}

TEST(AutomationURLParserTest, QueryKeysValuesAndTargets) {
    // Keys match in any letter case, so preset and Preset collide, and the error names the first
    // spelling. Values are stricter: All-Visible is an unknown scope, and that error wins over the
    // conflict with display. A blank scope or display counts as absent, so it neither conflicts
    // nor serves as a target. Which keys are known depends on the command: scene is unknown to
    // apply-safe-preset.
    expectParses({
        // Percent-encoded spaces around the value are trimmed; "+" stays "+".
        {"ulvo://apply-safe-preset?preset=%20Warm%20Light%0A&scope=all-visible",
         presetCommand("Warm Light", AutomationTarget::allVisible())},
        {"ulvo://apply-safe-preset?preset=a+b&display=%20vendor-1-model-2%20",
         presetCommand("a+b", AutomationTarget::display("vendor-1-model-2"))},
        {"ulvo://apply-safe-preset?PRESET=warm&Display=2", presetCommand("warm", AutomationTarget::display("2"))},
        {"ulvo://apply-safe-preset?preset=warm&Preset=cool&scope=all-visible",
         urlError(URLErrorKind::duplicateQueryKey, "preset")},
        {"ulvo://apply-safe-preset?Scope=all-visible&preset=warm&SCOPE=all-visible",
         urlError(URLErrorKind::duplicateQueryKey, "Scope")},
        {"ulvo://apply-safe-preset?preset=warm&scene=x", urlError(URLErrorKind::unknownQueryKey, "scene")},
        {"ulvo://apply-safe-scene?preset=warm", urlError(URLErrorKind::unknownQueryKey, "preset")},
        {"ulvo://apply-safe-preset?preset=warm", urlError(URLErrorKind::missingTarget)},
        // The value is looked at before the target.
        {"ulvo://apply-safe-preset", urlError(URLErrorKind::missingPreset)},
        {"ulvo://apply-safe-preset?display=2", urlError(URLErrorKind::missingPreset)},
        {"ulvo://apply-safe-preset?preset=%20&display=2", urlError(URLErrorKind::missingPreset)},
        {"ulvo://apply-safe-scene?scene&scope=all-visible", urlError(URLErrorKind::missingScene)},
        {"ulvo://apply-safe-preset?preset=warm&scope=all-visible&display=2",
         urlError(URLErrorKind::conflictingTargets)},
        {"ulvo://apply-safe-preset?preset=warm&scope=all-visible&display=",
         presetCommand("warm", AutomationTarget::allVisible())},
        {"ulvo://apply-safe-preset?preset=warm&scope=All-Visible&display=2",
         urlError(URLErrorKind::unknownScope, "All-Visible")},
        {"ulvo://apply-safe-preset?preset=warm&scope=%20everything%20",
         urlError(URLErrorKind::unknownScope, "everything")},
        {"ulvo://apply-safe-preset?preset=warm&scope=&display=3",
         presetCommand("warm", AutomationTarget::display("3"))},
    });
}

TEST(AutomationURLParserTest, TextThatIsNotAURLIsRefusedUnread) {
    // The value alone uses up the whole limit, so the URL around it is certainly too long.
    const std::string longValue(AutomationURLError::maximumURLLength, 'a');
    std::string emojiValue;
    // Each one is a single character of four bytes, so the value has 1,100 characters but 4,400
    // bytes.
    for (int index = 0; index < 1100; ++index) emojiValue += "\xF0\x9F\x8C\x99";
    const std::string longestPrefix = "ulvo://apply-safe-preset?scope=all-visible&preset=";
    // The prefix is 50 ASCII characters, so its byte size equals its length in characters and the
    // filled URL lands exactly on the limit. Deriving it from maximumURLLength keeps the case at
    // the edge if the limit changes.
    const std::string longestValue(AutomationURLError::maximumURLLength - longestPrefix.size(), 'a');
    const std::string exactlyLongest = longestPrefix + longestValue;
    expectParses({
        {"", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=warm light&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=%2&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=%zz&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://open%", urlError(URLErrorKind::malformedURL)},
        // Escapes must decode to UTF-8 text without NUL.
        {"ulvo://apply-safe-preset?preset=%C3%28&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=a%00b&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://op%FFen", urlError(URLErrorKind::malformedURL)},
        {"ulvo://open\n", urlError(URLErrorKind::malformedURL)},
        {"ulvo://\xEC\x97\xB4\xEA\xB8\xB0", urlError(URLErrorKind::malformedURL)},
        {"ulvo://open#a#b", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=" + longValue + "&scope=all-visible", urlError(URLErrorKind::urlTooLong)},
        // Escapes that decode to control characters would carry them into what the user reads.
        {"ulvo://apply-safe-preset?preset=night%1B%5B2J&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=%C2%9B2J&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=a%7Fb&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=a%0Ab&scope=all-visible", urlError(URLErrorKind::malformedURL)},
        {"ulvo://apply-safe-preset?preset=warm&display=2%09%1B", urlError(URLErrorKind::malformedURL)},
        {"ulvo://open?%0Ax=1", urlError(URLErrorKind::malformedURL)},
        {"ulvo://op%09en", urlError(URLErrorKind::malformedURL)},
        // Characters are counted, not bytes: 1,100 emoji are not too long, only not a URL.
        {"ulvo://apply-safe-preset?scope=all-visible&preset=" + emojiValue, urlError(URLErrorKind::malformedURL)},
        {exactlyLongest, presetCommand(longestValue, AutomationTarget::allVisible())},
        {exactlyLongest + "a", urlError(URLErrorKind::urlTooLong)},
        // Escaped Korean is text like any other.
        {"ulvo://apply-safe-preset?preset=%EB%94%B0%EB%9C%BB%ED%95%98%EA%B2%8C&scope=all-visible",
         presetCommand("따뜻하게", AutomationTarget::allVisible())},
    });
}

TEST(AutomationURLParserTest, ErrorDescriptionsNameWhatWasWrong) {
    struct DescriptionCase {
        AutomationURLError error;
        std::string expected;
    };
    // The payload follows the colon as written; an unsupported scheme without one prints a word
    // for none instead. Kinds such as missingTarget and malformedURL give a fixed sentence.
    const std::vector<DescriptionCase> cases{
        {AutomationURLError::of(URLErrorKind::unsupportedScheme, "https"), "지원하지 않는 URL 스킴입니다: https"},
        {AutomationURLError::of(URLErrorKind::unsupportedScheme), "지원하지 않는 URL 스킴입니다: 없음"},
        {AutomationURLError::of(URLErrorKind::duplicateQueryKey, "Scope"), "중복된 URL 옵션입니다: Scope"},
        {AutomationURLError::of(URLErrorKind::unexpectedPath, "/x"), "자동화 URL 경로를 인식하지 못했습니다: /x"},
        {AutomationURLError::of(URLErrorKind::missingTarget),
         "URL 자동화는 display 또는 scope=all-visible을 명시해야 합니다."},
        {AutomationURLError::of(URLErrorKind::malformedURL), "자동화 URL 형식이 올바르지 않습니다."},
        {AutomationURLError::of(URLErrorKind::urlTooLong), "자동화 URL이 너무 깁니다."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.error.errorDescription(), testCase.expected);
    }
}

} // namespace
} // namespace ulvo
