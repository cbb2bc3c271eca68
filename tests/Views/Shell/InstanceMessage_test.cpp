/*
 * Checks the one-line text messages a later start and the running application exchange, on plain
 * strings with no socket. A request goes through encode, which gives a line or nothing, and decode
 * sorts received bytes into incomplete, complete or malformed. Answers go the other way:
 * notCarriedOutAnswer builds a refusal and decodeAnswer reads a line back, or gives nothing. The
 * last test covers which command-line arguments count as the application's URLs. The tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "App/Interface/InstanceMessage.h"

namespace ulvo::test {
namespace {

using InstanceStatus = InstanceMessage::Decoded::Status;

TEST(InstanceMessage, RequestsTravelAsOneLineAndComeBackUnchanged) {
    const InstanceRequest requests[] = {
        InstanceRequest::activate(),
        InstanceRequest::openURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"),
        InstanceRequest::openURL("QUILLANE:open"),
        // Non-ASCII text is the store's to judge, not the transport's.
        InstanceRequest::openURL("ulvo://apply-safe-scene?scene=작업&display=2"),
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.url);
        const auto line = InstanceMessage::encode(request);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->back(), '\n');
        // The first newline is also the last byte, so the text holds no other and a reader can
        // stop at it.
        EXPECT_EQ(line->find('\n'), line->size() - 1);
        const auto decoded = InstanceMessage::decode(*line);
        // Must stop the test on failure, because the next line dereferences the optional request.
        ASSERT_EQ(decoded.status, InstanceStatus::complete);
        EXPECT_EQ(*decoded.request, request);
        // Arriving in pieces, it is incomplete until the newline.
        EXPECT_EQ(InstanceMessage::decode(line->substr(0, line->size() - 1)).status, InstanceStatus::incomplete);
    }
}

TEST(InstanceMessage, RequestsThatCannotBeSentAreRefusedBeforeWriting) {
    // 32 + 8200 + 18 = 8250 bytes: a well-formed URL refused for its length alone.
    const std::string tooLong = "ulvo://apply-safe-preset?preset=" + std::string(8200, 'a') + "&scope=all-visible";
    const std::string refused[] = {
        "",
        "https://example.com/",
        "ulvo",
        "ulvo://open\nULVO1 activate",
        "ulvo://open\r",
        std::string("ulvo://open\0x", 13),
        "ulvo://open\x7f",
        tooLong,
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url.substr(0, 60));
        EXPECT_FALSE(InstanceMessage::encode(InstanceRequest::openURL(url)));
    }
}

TEST(InstanceMessage, ReceivedBytesThatAreNotOneRequestAreMalformed) {
    struct Case {
        std::string received;
        InstanceStatus status;
    };
    // Without a newline, length decides: one byte below the limit may still grow into a request,
    // but at the limit there is no room left for the newline.
    const std::string limitWithoutNewline(InstanceMessage::maximumRequestBytes, 'x');
    // Has its newline, yet at 10 + 12 + 8200 + 1 = 8223 bytes it is too long to accept.
    const std::string longLine = "ULVO1 url ulvo://open?" + std::string(8200, 'a') + "\n";
    // The run of x just under the limit is incomplete, not malformed: a wrong beginning is not
    // reported before the newline or the limit is reached.
    const Case cases[] = {
        {"", InstanceStatus::incomplete},
        {"ULVO1 url ulvo://open", InstanceStatus::incomplete},
        {limitWithoutNewline.substr(1), InstanceStatus::incomplete},
        {limitWithoutNewline, InstanceStatus::malformed},
        {longLine, InstanceStatus::malformed},
        {"ULVO1 activate\nULVO1 activate\n", InstanceStatus::malformed},
        {"ULVO1 activate\nx", InstanceStatus::malformed},
        {"ulvo://open\n", InstanceStatus::malformed},
        {"ULVO1 url https://example.com/\n", InstanceStatus::malformed},
        {"ULVO1 url \n", InstanceStatus::malformed},
        {"ULVO1 url ulvo://open\r\n", InstanceStatus::malformed},
        {"ULVO2 activate\n", InstanceStatus::malformed},
        {"ULVO1 activate now\n", InstanceStatus::malformed},
        {std::string("\0\0\0\n", 4), InstanceStatus::malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received.substr(0, 60));
        const auto decoded = InstanceMessage::decode(c.received);
        EXPECT_EQ(decoded.status, c.status);
        EXPECT_FALSE(decoded.request);
    }
}

// A URL is answered with "ok" once carried out, or with why it was not and the status the later
// start ends with; anything else is no answer the later start can trust.
TEST(InstanceMessage, AnAnswerSaysWhetherTheURLWasCarriedOutAndIfNotWhy) {
    // The newline and the escape byte sit inside the reason, so they must be escaped on the wire
    // and restored by decodeAnswer.
    const std::string reason =
        "설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다: Cannot take the lock file /d/a.lock\n\x1b[31m";
    const auto refused = InstanceMessage::notCarriedOutAnswer(reason);
    EXPECT_TRUE(refused.ends_with('\n'));
    EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 1) << "one line, whatever the reason holds";

    struct AnswerCase {
        std::string line;
        std::optional<InstanceMessage::Answer> expected;
    };
    // The status comes from the line, 2 in the handwritten result and 3 from notCarriedOutAnswer.
    // One newline ending standardError is dropped, so "no\n" gives "no", while a newline within
    // the reason stays.
    const std::vector<AnswerCase> cases{
        {"ok\n", InstanceMessage::Answer{true, 0, {}}},
        {refused, InstanceMessage::Answer{false, 3, reason}},
        {"ULVO1 result {\"standardError\":\"no\\n\",\"standardOutput\":\"\",\"status\":2}\n",
         InstanceMessage::Answer{false, 2, "no"}},
        // A URL not carried out with the status of success would be a failure told as one.
        {"ULVO1 result {\"standardError\":\"no\\n\",\"standardOutput\":\"\",\"status\":0}\n", std::nullopt},
        {"ok", std::nullopt},
        {"OK\n", std::nullopt},
        {"ok\nok\n", std::nullopt},
        {refused.substr(0, refused.size() - 1), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(InstanceMessage::decodeAnswer(testCase.line), testCase.expected);
    }
}

TEST(InstanceMessage, OnlyTheApplicationsOwnSchemesCountAsURLArguments) {
    const std::map<std::string, bool> arguments{
        {"ulvo://open", true},
        {"ULVO://open", true},
        {"Quillane:open", true},
        {"ulvo:", true},
        {"ulvox://open", false},
        {"http://ulvo/", false},
        {"--ulvo://open", false},
        {":ulvo", false},
        {"ulvo", false},
        {"cli", false},
        {"", false},
    };
    for (const auto& [argument, expected] : arguments)
        EXPECT_EQ(isAutomationURLArgument(argument), expected) << argument;
}

} // namespace
} // namespace ulvo::test
