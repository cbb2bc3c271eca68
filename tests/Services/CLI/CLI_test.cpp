/*
 * Checks how the runner picks a command by its first argument, passes on the rest, and writes
 * answers, failures and notices to the two output streams. The fixture's commands only record
 * their arguments and return a fixed status, so those tests see the runner's own behaviour. Output
 * goes to a CapturedCLIOutput that keeps one entry per write, which lets a test tell one whole
 * text from several pieces. The last test uses the real commands from CLI::production with no
 * services behind them, to show that arguments are checked first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Services/CLI/CLITestSupport.h"
#include "Services/CLI/CLI.h"

namespace ulvo {
namespace {

using ExitCode = CLI::ExitCode;

// A runner whose commands record what they were given and answer with a chosen status.
class CLIRunTest : public ::testing::Test {
protected:
    std::shared_ptr<test::CapturedCLIOutput> captured = std::make_shared<test::CapturedCLIOutput>();
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;

    // Builds a command that logs its word and arguments in `calls`. The handler holds a pointer to
    // the fixture, so the runner must not outlive the test.
    CLI::Command recording(std::string word, std::int32_t status) {
        return {word, [this, word, status](const CLI&, const std::vector<std::string>& arguments) {
                    calls.emplace_back(word, arguments);
                    return status;
                }};
    }

    // Each call builds a new runner, but they all write to the same `captured` and `calls`, so a
    // loop has to clear what it checks. The statuses differ between commands so that a test can
    // see them come through unchanged.
    CLI cli() {
        return CLI(test::capturingEnvironment(captured),
                   {recording("list", 0), recording("read", 2), recording("preview", 3),
                    recording("apply-safe-preset", 0), recording("apply-safe-scene", 0),
                    recording("display-config", 1)});
    }

    std::string usage() const { return std::string(CLI::usageText); }
};

TEST_F(CLIRunTest, NoArgumentsPrintsUsageToStandardErrorWithALineFeed) {
    EXPECT_EQ(cli().run({}), 1);
    // One entry means the usage and its line feed go out in a single write.
    EXPECT_EQ(captured->errorWrites, std::vector<std::string>{usage() + "\n"});
    EXPECT_TRUE(captured->outputWrites.empty());
    EXPECT_TRUE(calls.empty());
}

// Byte for byte: no line feed is added after the last line.
TEST_F(CLIRunTest, HelpWordsPrintUsageUnchangedToStandardOutput) {
    for (const char* word : {"help", "--help", "-h"}) {
        captured->outputWrites.clear();
        // The arguments after a help word have no effect; even --json leaves the usage as plain
        // text.
        EXPECT_EQ(cli().run({word, "ignored", "--json"}), 0) << word;
        EXPECT_EQ(captured->outputWrites, std::vector<std::string>{usage()}) << word;
    }
    EXPECT_TRUE(captured->errorWrites.empty());
}

TEST_F(CLIRunTest, CommandWordsReachTheirHandlerWithTheRemainingArgumentsAndItsStatus) {
    const auto runner = cli();
    EXPECT_EQ(runner.run({"list", "presets", "--json"}), 0);
    EXPECT_EQ(runner.run({"read"}), 2);
    EXPECT_EQ(runner.run({"preview", "import-plan", "--file", "x"}), 3);
    // A help word counts only in first place. Here "help" is the second argument, so it goes to
    // the command, whose status 1 comes back.
    EXPECT_EQ(runner.run({"display-config", "help"}), 1);
    // The command word is dropped and the rest is passed on unparsed, so --json and --file are
    // still there for the handler to read.
    const decltype(calls) expected{
        {"list", {"presets", "--json"}},
        {"read", {}},
        {"preview", {"import-plan", "--file", "x"}},
        {"display-config", {"help"}},
    };
    EXPECT_EQ(calls, expected);
    // The handlers wrote nothing, so neither did the runner.
    EXPECT_TRUE(captured->outputWrites.empty());
    EXPECT_TRUE(captured->errorWrites.empty());
}

TEST_F(CLIRunTest, UnknownCommandsFailWithTheWordABlankLineAndTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        bool json;
    };
    // Command words are matched with their case, so "LIST" is unknown. JSON output is chosen when
    // --json stands anywhere in the list: after --display it still counts, although the option
    // parser would take it as that option's value. As the first word it is both the unknown
    // command and the switch, while "--JSON" is not the switch.
    const Case cases[] = {
        {{"LIST", "presets"}, false},
        {{"List"}, false},
        {{"-x"}, false},
        {{"list-presets", "--display", "--json"}, true},
        {{"--json"}, true},
        {{"unknown", "a", "--json"}, true},
        {{"--JSON"}, false},
    };
    for (const auto& c : cases) {
        captured->errorWrites.clear();
        EXPECT_EQ(cli().run(c.arguments), 1) << c.arguments.front();
        ASSERT_EQ(captured->errorWrites.size(), 1u) << c.arguments.front();
        // The JSON document carries this message as it is; the text form ends it with one more
        // line feed.
        const std::string message = "알 수 없는 CLI 명령입니다: " + c.arguments.front() + "\n\n" + usage();
        if (c.json) {
            const auto document = nlohmann::json::parse(captured->errorWrites.front());
            EXPECT_EQ(document["message"], message);
            EXPECT_EQ(document["exitCode"], 1);
        } else {
            EXPECT_EQ(captured->errorWrites.front(), message + "\n");
        }
    }
    EXPECT_TRUE(captured->outputWrites.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(CLIRunTest, FailWritesOneTextToStandardErrorAndReturnsTheCode) {
    struct Case {
        ExitCode code;
        std::string message;
        bool json;
        std::string expected;
    };
    // In text mode a line feed is added only where the message does not end in one: "already
    // ended\n" stays as it is, and an empty message becomes "\n". In JSON mode the message keeps
    // its own line feed, written as \n, and a slash is written as \/. The layout is compared
    // exactly, including the order of the keys and the space before each colon.
    const Case cases[] = {
        {ExitCode::usageError, "알 수 없는 옵션: --x", false, "알 수 없는 옵션: --x\n"},
        {ExitCode::notFound, "already ended\n", false, "already ended\n"},
        {ExitCode::failure, "", false, "\n"},
        {ExitCode::notFound, "프리셋을 찾지 못했습니다: a/b\n", true,
         "{\n"
         "  \"error\" : true,\n"
         "  \"exitCode\" : 2,\n"
         "  \"message\" : \"프리셋을 찾지 못했습니다: a\\/b\\n\",\n"
         "  \"schemaVersion\" : 1\n"
         "}\n"},
    };
    for (const auto& c : cases) {
        captured->errorWrites.clear();
        EXPECT_EQ(cli().fail(c.code, c.message, c.json), rawValue(c.code)) << c.message;
        EXPECT_EQ(captured->errorWrites, std::vector<std::string>{c.expected}) << c.message;
    }
    EXPECT_TRUE(captured->outputWrites.empty());
}

TEST_F(CLIRunTest, FailCarriesTextThatIsNotUTF8AsReplacementCharacters) {
    // The byte 0xFF never occurs in valid UTF-8. It must not cost the caller the error document,
    // so it arrives as U+FFFD, whose UTF-8 bytes are EF BF BD, and the text around it is kept.
    EXPECT_EQ(cli().fail(ExitCode::usageError, "bad \xff byte", true), 1);
    ASSERT_EQ(captured->errorWrites.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(captured->errorWrites.front())["message"], "bad \xEF\xBF\xBD byte");
}

TEST_F(CLIRunTest, EmitJSONWritesTheResponseAndALineFeedToStandardOutput) {
    // A result without scenes still has its "items" member, as an empty array, so a reader needs
    // no special case for it.
    const CLIResponse response{.command = "list scenes", .result = CLIResponse::ScenesResult{}};
    EXPECT_EQ(cli().emitJSON(response), 0);
    const std::vector<std::string> expected{"{\n"
                                            "  \"command\" : \"list scenes\",\n"
                                            "  \"result\" : {\n"
                                            "    \"items\" : [],\n"
                                            "    \"type\" : \"scenes\"\n"
                                            "  },\n"
                                            "  \"schemaVersion\" : 1\n"
                                            "}\n"};
    EXPECT_EQ(captured->outputWrites, expected);
    EXPECT_TRUE(captured->errorWrites.empty());
}

// A notice is told beside the answer: a line on standard error, before the command's first text,
// in text mode; in JSON mode inside the one document the run writes, success or failure, so that
// standard error holds nothing else. The environment's notices come first; a run that writes
// nothing still tells them.
TEST_F(CLIRunTest, NoticesAreALineBesideTextAndPartOfTheJSONDocument) {
    const std::string started = "No display is reachable; using the simulated displays.";
    const std::string damaged = "The settings file /d/s.json was damaged; it was moved to /d/s.json.damaged-1.";
    struct NoticeCase {
        std::string label;
        bool json;
        // What the command does once it has told `damaged`.
        std::function<std::int32_t(const CLI&)> answer;
        std::string expectedOutput;
        std::string expectedError;
        // The member of the document that carries the notices, or empty for none.
        std::string documentStream;
    };
    const auto scenes = [](const CLI& run) {
        return run.emitJSON({.command = "list scenes", .result = CLIResponse::ScenesResult{}});
    };
    // The notice from the environment comes before the one the command tells, and both come before
    // the answer. The last case asks for JSON but writes no document that could carry the notices,
    // so they come out as plain lines on standard error.
    const std::vector<NoticeCase> cases{
        {"text answer", false,
         [](const CLI& run) {
             run.writeOutput("done\n");
             return 0;
         },
         "done\n", started + "\n" + damaged + "\n", ""},
        {"text failure", false, [](const CLI& run) { return run.fail(ExitCode::failure, "failed", false); }, "",
         started + "\n" + damaged + "\nfailed\n", ""},
        {"silent run", false, [](const CLI&) { return 0; }, "", started + "\n" + damaged + "\n", ""},
        {"JSON answer", true, scenes, "", "", "output"},
        {"JSON failure", true, [](const CLI& run) { return run.fail(ExitCode::notFound, "missing", true); }, "", "",
         "error"},
        {"JSON run that writes nothing", true, [](const CLI&) { return 0; }, "", started + "\n" + damaged + "\n", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Hides the fixture's member of the same name, so each case starts with empty output.
        auto captured = std::make_shared<test::CapturedCLIOutput>();
        auto environment = test::capturingEnvironment(captured);
        environment.notices = {started};
        // The handler refers to testCase by reference, which holds because the runner lives and
        // runs within one pass of the loop. It tells its notice before it answers, and passes the
        // JSON flag so that the runner knows where the notice belongs.
        const CLI run(std::move(environment), {{"list", [&](const CLI& cli, const std::vector<std::string>&) {
                                                    cli.notice(damaged, testCase.json);
                                                    return testCase.answer(cli);
                                                }}});
        run.run({"list"});
        // Cases without a document compare both streams as joined text, so they do not depend on
        // how many writes were made.
        if (testCase.documentStream.empty()) {
            EXPECT_EQ(captured->output(), testCase.expectedOutput);
            EXPECT_EQ(captured->error(), testCase.expectedError);
            continue;
        }
        const bool onOutput = testCase.documentStream == "output";
        EXPECT_EQ(onOutput ? captured->error() : captured->output(), "") << "nothing but the one document";
        const auto written = onOutput ? captured->outputWrites : captured->errorWrites;
        ASSERT_EQ(written.size(), 1u);
        // The `false` turns exceptions off: text that is not JSON gives a discarded value, and the
        // check below then fails with the text in its message.
        const auto document = nlohmann::json::parse(written.front(), nullptr, false);
        ASSERT_TRUE(document.is_object()) << written.front();
        // Comparing the whole array checks the order as well, and that no notice appears twice.
        EXPECT_EQ(document["notices"], nlohmann::json::array({started, damaged}));
    }
}

TEST_F(CLIRunTest, EmitJSONThatCannotBeEncodedIsAPlainFailureOnStandardError) {
    CLIResponse::Display display{.id = 1, .name = "Panel"};
    // JSON has no way to write NaN, so this one field makes the whole response impossible to
    // encode.
    display.hardwareBrightness = std::numeric_limits<double>::quiet_NaN();
    const CLIResponse response{.command = "list displays", .result = CLIResponse::DisplaysResult{{display}}};
    // Nothing may reach standard output, where a reader would take it for the answer; the command
    // ends with the failure status 3 instead.
    EXPECT_EQ(cli().emitJSON(response), 3);
    EXPECT_TRUE(captured->outputWrites.empty());
    ASSERT_EQ(captured->errorWrites.size(), 1u);
    const auto& text = captured->errorWrites.front();
    EXPECT_TRUE(text.starts_with("JSON 출력을 만들지 못했습니다: ")) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
    // The report is plain text even though JSON was asked for, so it must not contain the start of
    // an object.
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
}

} // namespace
} // namespace ulvo

namespace ulvo {
namespace {

// Where no display can be reached (or the settings folder cannot be used) the commands cannot
// work, but a malformed command is still told what is wrong with it, and only a well-formed one
// gets the reason it cannot run.
TEST(CLIWithoutItsServices, ChecksTheArgumentsBeforeSayingWhyItCannotRun) {
    const std::string reason = "no display is reachable: DISPLAY is not set";
    struct Case {
        std::vector<std::string> arguments;
        std::int32_t status;
        std::string standardError;
    };
    // The first seven cases are malformed: they end with status 1 and the message about their own
    // arguments, and the reason is not mentioned. The last four are well formed and end with
    // status 3 and the reason alone.
    const std::vector<Case> cases{
        {{"list", "displays", "--bogus"}, 1, "알 수 없는 옵션: --bogus\n"},
        {{"read", "diagnostics", "--bogus"}, 1, "알 수 없는 옵션: --bogus\n"},
        {{"list", "everything"}, 1, "알 수 없는 list 대상입니다: everything\n"},
        {{"read"}, 1, "read 대상이 필요합니다. settings, displays, diagnostics 중 하나를 사용하세요.\n"},
        {{"preview", "import-plan"}, 1, "preview import-plan에는 --file <settings-json> 옵션이 필요합니다.\n"},
        {{"apply-safe-preset", "night"}, 1, "apply-safe-preset에는 --display 또는 --all-visible 대상이 필요합니다.\n"},
        {{"display-config", "plan", "--display", "1"},
         1,
         "display-config uses selectors from display.toml; --display/--all-visible are not supported.\n"},
        {{"list", "displays"}, 3, reason + "\n"},
        {{"read", "diagnostics"}, 3, reason + "\n"},
        {{"apply-safe-scene", "focus", "--all-visible"}, 3, reason + "\n"},
        {{"display-config", "rollback"}, 3, reason + "\n"},
    };
    for (const auto& testCase : cases) {
        // {"read"} has no second argument, so the label must not index past the first.
        SCOPED_TRACE(testCase.arguments.front() + " " +
                     (testCase.arguments.size() > 1 ? testCase.arguments[1] : std::string()));
        auto captured = std::make_shared<test::CapturedCLIOutput>();
        auto environment = test::capturingEnvironment(captured);
        // Only the two writers and this reason are set. A command that turned to a store or
        // controller before checking its arguments would find it empty.
        environment.unavailableReason = reason;
        EXPECT_EQ(CLI::production(std::move(environment)).run(testCase.arguments), testCase.status);
        EXPECT_EQ(captured->error(), testCase.standardError);
        EXPECT_EQ(captured->output(), "");
    }
}

} // namespace
} // namespace ulvo
