/*
 * Covers how the command line passes colour commands to the running interface over a local socket
 * and prints what comes back. The first tests encode and decode request and answer lines without a
 * socket. The client tests then run the hand-off against small listeners, which answer, stay
 * silent, are gone or belong to another user. The last group replaces the hand-off with a callback
 * that records the arguments and returns a prepared result, to check what the commands pass on,
 * print and refuse by themselves. Throughout, the outcome decides whether a message may say that
 * nothing was changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DisplayFixtures.h"
#include "Services/CLI/Commands/CLICommandFixture.h"
#include "Services/CLI/CLIHandOff.h"
#include "Support/CommaDecimalLocale.h"
#include "Support/ForeignUserListener.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

namespace HandOff = CLIHandOff;
using HandOffOutcome = HandOff::Result::Outcome;

// Ties three functions together: a command is encoded exactly when it counts as handed off, and
// decoding its line gives back the same arguments in the same order.
TEST(CLIHandOffMessage, OnlyTheSoftwareColourCommandsAndTheirPlansAreHandedOverAndReadBackExactly) {
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        bool handedOver;
    };
    // Options may stand before the action, as in "--json apply", but an option's value must not be
    // taken for one: in "--file apply" the word apply is a path, so there is no action.
    const std::vector<Case> cases{
        {"apply", {"display-config", "apply", "--file", "/home/u/display.toml", "--json"}, true},
        {"apply after its option", {"display-config", "--json", "apply", "--file", "/d.toml"}, true},
        {"rollback", {"display-config", "rollback"}, true},
        {"preset", {"apply-safe-preset", "밤", "--display", "2"}, true},
        {"scene", {"apply-safe-scene", "work", "--all-visible", "--json"}, true},
        {"plan, which only the holder of the tables can make", {"display-config", "plan", "--file", "/d.toml"}, true},
        {"drift", {"display-config", "drift", "--file", "/d.toml"}, true},
        {"no action", {"display-config", "--json"}, false},
        {"the file option's value is no action", {"display-config", "--file", "apply"}, false},
        {"list", {"list", "displays"}, false},
        {"nothing", {}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(HandOff::isHandedOffCommand(testCase.arguments), testCase.handedOver);
        const auto line = HandOff::encodeRequest(testCase.arguments);
        ASSERT_EQ(line.has_value(), testCase.handedOver);
        // Commands that stay local have no line, so there is nothing further to check for them.
        if (!line) continue;
        ASSERT_TRUE(line->ends_with('\n'));
        // The first newline is also the last byte. The newline marks the end of the request, so
        // one inside the arguments would cut it short.
        EXPECT_EQ(line->find('\n'), line->size() - 1) << "one line";
        // The decoder takes the line without its newline, so the last byte is cut off first.
        const auto back = HandOff::decodeRequestLine(std::string_view(*line).substr(0, line->size() - 1));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, testCase.arguments);
    }
}

TEST(CLIHandOffMessage, RequestsThatAreNotExactlyAClientsAreRefused) {
    // Valid JSON is not enough. The row with a space after the bracket parses to a permitted
    // command, yet is refused because it is not written the way the encoder writes it. The long
    // row exceeds the bound because one argument alone already has maximumRequestBytes characters.
    const std::vector<std::pair<std::string, std::string>> lines{
        {"not an array", R"(ULVO1 cli {"a":1})"},
        {"a number among the arguments", R"(ULVO1 cli ["apply-safe-preset",2])"},
        {"another command", R"(ULVO1 cli ["list","displays"])"},
        {"spaced differently", R"(ULVO1 cli [ "display-config","rollback"])"},
        {"cut off", R"(ULVO1 cli ["display-config","rollback")"},
        {"over the bound", "ULVO1 cli [\"apply-safe-preset\",\"" + std::string(HandOff::maximumRequestBytes, 'x') +
                               "\",\"--all-visible\"]"},
    };
    for (const auto& [label, line] : lines) {
        SCOPED_TRACE(label);
        // Recognising a request and accepting it are separate steps: each of these lines is
        // recognised by the first check and then refused by the decoder.
        EXPECT_TRUE(HandOff::looksLikeRequestLine(line));
        EXPECT_FALSE(HandOff::decodeRequestLine(line).has_value());
    }
    // What a client cannot send is never sent: bytes that are not UTF-8, or a line past the bound.
    EXPECT_FALSE(HandOff::encodeRequest({"apply-safe-preset", "\xff\xfe", "--all-visible"}).has_value());
    // The argument alone fills the bound, so the prefix and the other arguments push the line past
    // it.
    EXPECT_FALSE(
        HandOff::encodeRequest({"apply-safe-preset", std::string(HandOff::maximumRequestBytes, 'x'), "--all-visible"})
            .has_value());
}

TEST(CLIHandOffMessage, AnswersCarryTheTextsAndStatusAndNothingElse) {
    // The texts hold newlines, quotes and Korean letters, so they survive only if they are escaped
    // on the way out and restored exactly on the way in.
    const HandOff::Answer answer{2, "{\n  \"a\" : \"밤\"\n}\n", "프리셋을 찾지 못했습니다: x\n"};
    const auto line = HandOff::encodeAnswer(answer);
    // The newlines inside the texts must not appear raw, since the answer too ends at its first
    // newline.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(HandOff::decodeAnswer(line), answer);

    // Bytes that are not UTF-8 (a selector as typed) still make an answer.
    const auto replaced = HandOff::decodeAnswer(HandOff::encodeAnswer({3, "", "display \xff\n"}));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->status, 3);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The single byte FF is
    // replaced by it, and the text around it is kept.
    EXPECT_EQ(replaced->standardError, "display \xEF\xBF\xBD\n");

    // A result past the bound becomes a failure that says so, still within the bound.
    const auto huge = HandOff::encodeAnswer({0, std::string(HandOff::maximumAnswerBytes, 'x'), ""});
    // The output alone has maximumAnswerBytes characters, so the full answer cannot fit and a
    // short one must take its place.
    EXPECT_LE(huge.size(), HandOff::maximumAnswerBytes);
    const auto refused = HandOff::decodeAnswer(huge);
    ASSERT_TRUE(refused.has_value());
    // The command's own status was 0; the replacement turns it into 3, so a lost result is not
    // reported as success.
    EXPECT_EQ(refused->status, 3);
    EXPECT_NE(refused->standardError.find("too large"), std::string::npos) << refused->standardError;

    // Four ways to be no answer: a status of 4, a missing standardError, a missing final newline,
    // and a line without the expected start. The third is otherwise complete, which shows that the
    // newline is required and that a cut-off answer is not taken for a whole one.
    for (const std::string& bad : {
             std::string(R"(ULVO1 result {"status":4,"standardOutput":"","standardError":""})") + "\n",
             std::string(R"(ULVO1 result {"status":0,"standardOutput":""})") + "\n",
             std::string(R"(ULVO1 result {"status":0,"standardOutput":"","standardError":""})"),
             std::string("ok\n"),
         }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(HandOff::decodeAnswer(bad).has_value());
    }
}

// The refusal must be complete in itself, because the client prints the answer's texts as they
// are. It follows the form the arguments asked for: plain text, or an error record when they
// contain --json.
TEST(CLIHandOffMessage, ACommandRefusedForTooManyRunningSaysSoInItsOwnWordsAndDidNotComplete) {
    struct Case {
        std::vector<std::string> arguments;
        std::string standardError;
    };
    // The number in the sentence comes from the limit passed to busyAnswer below, here 4.
    const std::string english = " was not run: too many commands are running in Ulvo (it runs at most 4 commands "
                                "handed over from the command line at once). Nothing was changed. Try again when they "
                                "finish.";
    const std::string korean = " 명령을 실행하지 않았습니다. Ulvo에서 실행 중인 명령이 너무 많습니다(명령줄에서 "
                               "넘겨받은 명령은 한 번에 4개까지 실행합니다). 아무것도 바꾸지 않았습니다. 실행 중인 "
                               "명령이 끝난 뒤 다시 실행하세요.";
    // The display-config commands answer in English and the apply-safe commands in Korean, and
    // each language is checked both as text and as JSON. In both forms the text goes to standard
    // error and ends with a newline.
    const std::vector<Case> cases{
        {{"display-config", "apply", "--file", "/home/u/display.toml"}, "display-config apply" + english + "\n"},
        {{"display-config", "rollback", "--json"},
         "{\n  \"error\" : true,\n  \"exitCode\" : 3,\n  \"message\" : \"display-config rollback" + english +
             "\",\n  \"schemaVersion\" : 1\n}\n"},
        {{"apply-safe-preset", "night", "--display", "2"}, "apply-safe-preset" + korean + "\n"},
        {{"apply-safe-scene", "work", "--all-visible", "--json"},
         "{\n  \"error\" : true,\n  \"exitCode\" : 3,\n  \"message\" : \"apply-safe-scene" + korean +
             "\",\n  \"schemaVersion\" : 1\n}\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.arguments.front());
        // What the command line prints, after the answer has crossed the socket.
        const auto answer = HandOff::decodeAnswer(HandOff::encodeAnswer(HandOff::busyAnswer(testCase.arguments, 4)));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, 3);
        EXPECT_EQ(answer->standardOutput, "");
        EXPECT_EQ(answer->standardError, testCase.standardError);
    }
}

// A listener at a socket path of its own that answers one connection as told.
class HandOffListener {
public:
    // The socket is bound and listening before the constructor returns. A client can therefore
    // connect at once, even if the thread that accepts has not started yet; the connection waits
    // in the queue.
    explicit HandOffListener(const std::filesystem::path& path) : path_(path) {
        descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and at most its size minus one bytes are copied, so the path
        // stays zero-terminated. A longer path would be cut, so tests keep it short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(descriptor_, 4), 0);
    }
    // The thread is joined before the descriptor is closed, so accept never works on a closed one.
    // Once answerOnce has been called, a client has to connect, or this join waits forever. The
    // socket file itself is not removed.
    ~HandOffListener() {
        if (server_.joinable()) server_.join();
        ::close(descriptor_);
    }
    // Accepts one connection, reads its request line and writes `answer` (none when nothing).
    void answerOnce(std::optional<std::string> answer, bool holdOpen = false) {
        // The arguments are copied into the thread, which runs on after answerOnce has returned.
        // Call this once per listener: assigning over a thread that is still joinable ends the
        // program.
        server_ = std::thread([this, answer, holdOpen] {
            const int connection = ::accept(descriptor_, nullptr, nullptr);
            if (connection < 0) return;
            char byte = 0;
            // Reading byte by byte stops exactly at the newline. If the client closes early, the
            // loop ends too, and the request keeps what had arrived.
            while (::recv(connection, &byte, 1, 0) == 1) {
                request_.push_back(byte);
                if (byte == '\n') break;
            }
            // With MSG_NOSIGNAL, a client that has already gone makes send fail instead of raising
            // SIGPIPE, which would end the whole test program.
            if (answer) (void)::send(connection, answer->data(), answer->size(), MSG_NOSIGNAL);
            // Held until the client gives up, so that only its own time limit ends the wait.
            if (holdOpen)
                while (::recv(connection, &byte, 1, 0) > 0) {
                }
            ::close(connection);
        });
    }
    // Joining first makes the read safe without a lock, as the thread has then finished writing.
    // Call it after the client has returned, because a held connection ends when the client closes
    // it.
    std::string request() {
        if (server_.joinable()) server_.join();
        return request_;
    }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    std::thread server_;
    // Written by the server thread and read by the test only after the join.
    std::string request_;
};

// Once the request has been sent, a missing or unreadable reply is noAnswer, with a reason that
// tells the cases apart. It must not look like a request that was never sent, because the
// interface may have acted on it.
TEST(CLIHandOffClient, TheInterfacesAnswerOrWhyThereIsNone) {
    const std::vector<std::string> arguments{"display-config", "rollback", "--json"};
    const auto answered = HandOff::encodeAnswer({3, "{}\n", "blocked\n"});
    struct Case {
        std::string label;
        std::optional<std::string> answer;
        bool holdOpen;
        HandOffOutcome outcome;
        std::string problem;
    };
    // The half answer is the first 20 bytes, which do not reach the final newline. The connection
    // stays open, so the client's own limit of 200 milliseconds has to end the wait, and the
    // message gives it as 0.2 seconds.
    const std::vector<Case> cases{
        {"answered", answered, false, HandOffOutcome::answered, ""},
        {"closed without a word", std::nullopt, false, HandOffOutcome::noAnswer,
         "it closed the connection without an answer"},
        {"not an answer", std::string("ok\n"), false, HandOffOutcome::noAnswer, "its answer is not understood"},
        {"half an answer, then silence", answered.substr(0, 20), true, HandOffOutcome::noAnswer,
         "it did not answer within 0.2 seconds"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A new folder for each case: the listener leaves its socket file behind, and binding to
        // an existing path fails.
        const test::TempDir dir;
        HandOffListener listener(dir / "ulvo.socket");
        listener.answerOnce(testCase.answer, testCase.holdOpen);
        const auto result = HandOff::handOff(dir / "ulvo.socket", arguments, std::chrono::milliseconds(200));
        EXPECT_EQ(result.outcome, testCase.outcome) << result.problem;
        EXPECT_EQ(result.problem, testCase.problem);
        // The full request must have arrived in the failing cases too, which is what makes their
        // outcome noAnswer.
        EXPECT_EQ(listener.request(), *HandOff::encodeRequest(arguments));
        if (testCase.outcome == HandOffOutcome::answered) {
            EXPECT_EQ(result.answer, (HandOff::Answer{3, "{}\n", "blocked\n"}));
        }
    }
}

// Under such a locale, ordinary number formatting would write "0,2". The message has to read the
// same in every session.
TEST(CLIHandOffClient, TheTimeWaitedReadsWithAPointInASessionWithADecimalComma) {
    const std::vector<std::string> arguments{"display-config", "rollback"};
    test::CommaDecimalLocale comma;
    // The locale may not be available on the machine; the test is then skipped with the reason,
    // since it could prove nothing.
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    const test::TempDir dir;
    HandOffListener listener(dir / "ulvo.socket");
    // No answer and an open connection, so the wait ends by the time limit and the message
    // contains the time.
    listener.answerOnce(std::nullopt, true);
    const auto result = HandOff::handOff(dir / "ulvo.socket", arguments, std::chrono::milliseconds(200));
    EXPECT_EQ(result.outcome, HandOffOutcome::noAnswer);
    EXPECT_EQ(result.problem, "it did not answer within 0.2 seconds");
}

// Separates noInterface, where nothing listens at the path, from notSent, where something is there
// but is not to be given the command.
TEST(CLIHandOffClient, NothingIsSentWhereNoInterfaceOfThisUserListens) {
    const test::TempDir dir;
    const std::vector<std::string> arguments{"display-config", "rollback"};
    // No socket at all.
    EXPECT_EQ(HandOff::handOff(dir / "none.socket", arguments, std::chrono::seconds(5)).outcome,
              HandOffOutcome::noInterface);
    // A socket file left behind by an interface that ended: nothing accepts on it.
    { HandOffListener gone(dir / "stale.socket"); }
    // The listener above was destroyed at the end of its block, which closed the descriptor but
    // left the file. The path exists, yet a connection to it is refused, and that counts as no
    // interface.
    EXPECT_EQ(HandOff::handOff(dir / "stale.socket", arguments, std::chrono::seconds(5)).outcome,
              HandOffOutcome::noInterface);
    // Not a socket: never written to.
    std::ofstream(dir / "file.socket") << "x";
    const auto file = HandOff::handOff(dir / "file.socket", arguments, std::chrono::seconds(5));
    EXPECT_EQ(file.outcome, HandOffOutcome::notSent);
    EXPECT_NE(file.problem.find("is not a socket of this user"), std::string::npos) << file.problem;
    // Reads the file back: it still holds the single "x", so the client did not write the request
    // into it.
    std::ifstream back(dir / "file.socket");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "x");
}

TEST(CLIHandOffClient, NothingIsSentToAnotherUsersProgramThatTookTheSocketsPlace) {
    // Giving a folder to another uid and running a program as that uid both need root, so other
    // runs skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "starting a program of another user needs root";
    const ulvo::test::TempDir dir;
    // The other user's program listens in a folder of theirs; its socket file looks like ours, as
    // it does when it replaced our socket after the file was looked at.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    // The folder gets mode 0700 and belongs to uid 4242, so that user can create the socket in it.
    // The 0711 on the parent lets that user pass through without listing it.
    const auto theirs = dir / "theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
    const auto socketPath = theirs / "ulvo.socket";
    // The listener has a well-formed answer ready. If the client did send the command, the outcome
    // would be answered with "forged", so the checks below could not pass by accident.
    ulvo::test::ForeignUserListener listener(socketPath, 4242, HandOff::encodeAnswer({0, "forged\n", ""}));
    ASSERT_TRUE(listener.listening());

    const auto result = HandOff::handOff(socketPath, {"display-config", "rollback"}, std::chrono::seconds(5));
    EXPECT_EQ(result.outcome, HandOffOutcome::notSent) << result.problem;
    EXPECT_NE(result.problem.find(socketPath.string()), std::string::npos) << result.problem;
    // The message has to name both the socket path and the uid, so the user can find out whose
    // program is in the way.
    EXPECT_NE(result.problem.find("uid 4242"), std::string::npos) << result.problem;
    // The outcome alone would not show that the bytes stayed here, so the listener's side is
    // checked as well.
    EXPECT_EQ(listener.received(), std::string()) << "the command was sent to another user's program";
}

// The commands with a hand-off in their environment, over fakes.
class CLIHandOffCommandsTest : public test::CLICommandFixture {
protected:
    // The arguments of each hand-off, in order. Tests that run several commands either clear it or
    // compare the whole list.
    std::vector<std::vector<std::string>> handed;
    // What the next hand-off returns. It stays set until a test replaces it, so later runs get the
    // same result.
    HandOff::Result next;
    test::TempDir dir;

    // The automation setting is on and two displays are present, so the commands under test get
    // past their own checks and reach the hand-off. The file targets display 2, which is one of
    // them.
    void SetUp() override {
        preferences->stored.urlPresetAutomationEnabled = true;
        displayProvider->displays = {test::externalDisplay(2, "Studio", 4242, {0, 0, 2560, 1440}, true),
                                     test::externalDisplay(3, "Office", 77, {2560, 0, 1920, 1080})};
        std::ofstream(dir / "display.toml") << "[[display]]\ndisplayID = 2\nwarmth = 0.3\n";
    }

    // Takes the fixture's environment, adds the hand-off callback and runs the production commands
    // over it. The CLI is built again for every run, while the fakes, the captured text and the
    // recorded hand-offs carry over.
    std::int32_t run(const std::vector<std::string>& arguments) {
        auto cli = makeCLI();
        CLIEnvironment environment = cli.environment();
        // Stands in for the socket: it notes what would have been sent and answers at once, so
        // these tests need no listener and no waiting.
        environment.handOffToInterface = [this](const std::vector<std::string>& arguments) {
            handed.push_back(arguments);
            return next;
        };
        return CLI::production(std::move(environment)).run(arguments);
    }
};

// The arguments are tidied before they are passed on, but the answer comes through unchanged: its
// status becomes the exit status, and its two texts go to their own streams.
TEST_F(CLIHandOffCommandsTest, EachSoftwareColourCommandIsHandedOverWholeAndItsAnswerIsItsOwn) {
    const auto file = (dir / "display.toml").string();
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        std::vector<std::string> handedArguments;
    };
    // The second list in a row is what must be passed on. The path loses its surrounding space and
    // newline, " 3 " becomes "3", and a --json typed early moves to the end, so the interface
    // receives one settled form.
    const std::vector<Case> cases{
        {"apply",
         {"display-config", "apply", "--file", " " + file + "\n", "--json"},
         {"display-config", "apply", "--file", file, "--json"}},
        {"rollback", {"display-config", "rollback"}, {"display-config", "rollback"}},
        {"preset",
         {"apply-safe-preset", "night", "--display", " 3 "},
         {"apply-safe-preset", "night", "--display", "3"}},
        {"scene",
         {"apply-safe-scene", "--json", "work", "--all-visible"},
         {"apply-safe-scene", "work", "--all-visible", "--json"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        handed.clear();
        standardOutput.clear();
        standardError.clear();
        // The status is not zero and both texts are filled, so dropping or swapping any of them
        // shows.
        next = {HandOffOutcome::answered, {3, "printed there\n", "said there\n"}, ""};
        EXPECT_EQ(run(testCase.arguments), 3);
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0], testCase.handedArguments);
        // What is passed on must itself count as a handed-off command, because the encoder refuses
        // anything else.
        EXPECT_TRUE(HandOff::isHandedOffCommand(handed[0]));
        EXPECT_EQ(standardOutput, "printed there\n");
        EXPECT_EQ(standardError, "said there\n");
        // The change belongs to the interface. If this process also wrote colour or saved
        // preferences, the change would be made twice.
        EXPECT_TRUE(gamma->writes().empty());
        EXPECT_EQ(preferences->mutationCount, 0);
    }
}

// What this run had to tell before it handed the command on (the settings file it found damaged
// and set aside while it planned) is told with the interface's answer: in JSON, inside that
// answer's one document, before the notices the interface gave, and nowhere else.
TEST_F(CLIHandOffCommandsTest, ANoticeOfThisRunJoinsTheDocumentTheInterfaceAnswered) {
    const std::string notice = "The settings file /d/com.pelloran.ulvo.json was damaged (it is not JSON); it was "
                               "moved to /d/com.pelloran.ulvo.json.damaged-20261212T115500Z.";
    // This document already has a notice, so the new one must be put in front of it: the list
    // becomes this run's notice, then "theirs". The failure document below has no list, so one has
    // to be created.
    const std::string blocked =
        "{\n  \"command\" : \"display-config apply\",\n  \"notices\" : [\n    \"theirs\"\n  ],\n"
        "  \"result\" : {\n    \"type\" : \"display-config\"\n  },\n  \"schemaVersion\" : 1\n}\n";
    const std::string refused = "{\n  \"error\" : true,\n  \"exitCode\" : 3,\n  \"message\" : \"held\",\n"
                                "  \"schemaVersion\" : 1\n}\n";
    struct NoticeHandOffCase {
        std::string label;
        HandOff::Answer answer;
        // The stream the interface's document is on, and the notices it then carries.
        bool onOutput;
        nlohmann::json notices;
    };
    const std::vector<NoticeHandOffCase> cases{
        {"a result document", {3, blocked, ""}, true, nlohmann::json::array({notice, "theirs"})},
        {"a failure document", {3, "", refused}, false, nlohmann::json::array({notice})},
    };
    // The status is 3 in both cases; what differs is the stream that carries the document, and the
    // notice must follow the document there.
    const auto file = (dir / "display.toml").string();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        standardOutput.clear();
        standardError.clear();
        preferences->damageNotice = notice;
        next = {HandOffOutcome::answered, testCase.answer, ""};
        EXPECT_EQ(run({"display-config", "apply", "--file", file, "--json"}), 3);
        const auto& document = testCase.onOutput ? standardOutput : standardError;
        EXPECT_EQ(testCase.onOutput ? standardError : standardOutput, "") << "nothing beside the document";
        // With exceptions turned off, text that is not JSON gives a discarded value. The check
        // below then fails and shows the text instead of throwing.
        auto parsed = nlohmann::json::parse(document, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << document;
        EXPECT_EQ(parsed["notices"], testCase.notices);
        // The notices are taken out of both documents before the comparison, so that everything
        // else must be equal.
        parsed.erase("notices");
        auto answered =
            nlohmann::json::parse(testCase.onOutput ? testCase.answer.standardOutput : testCase.answer.standardError);
        answered.erase("notices");
        EXPECT_EQ(parsed, answered) << "the interface's answer is otherwise its own";
    }

    // In text mode the notice is a line of this run's own, before what the interface said.
    standardOutput.clear();
    standardError.clear();
    preferences->damageNotice = notice;
    next = {HandOffOutcome::answered, {0, "applied\n", "said there\n"}, ""};
    EXPECT_EQ(run({"display-config", "apply", "--file", file}), 0);
    EXPECT_EQ(standardOutput, "applied\n");
    // The notice gets a newline of its own, so the interface's text starts on a fresh line. The
    // answer's standard output stays free of it.
    EXPECT_EQ(standardError, notice + "\nsaid there\n");
}

// The interface may run in another working directory, where "display.toml" would mean another file
// or none, so the path is completed before it leaves this process.
TEST_F(CLIHandOffCommandsTest, ARelativeFileIsHandedOverByItsAbsolutePath) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    next = {HandOffOutcome::answered, {0, "", ""}, ""};
    const auto status = run({"display-config", "apply", "--file", "display.toml"});
    // The working directory belongs to the whole process. It is restored before the first check,
    // because a failed ASSERT returns at once and would leave later tests in a folder that is
    // about to be removed.
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 0) << standardError;
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<std::string>{"display-config", "apply", "--file",
                                                   std::filesystem::absolute(dir / "display.toml").string()}));
}

// Two kinds of failure need different advice. With noInterface or notSent the command did not
// leave, so the message says that nothing was changed and asks to start Ulvo. With noAnswer it did
// leave, so the message says the result is unknown and asks to check the displays first.
TEST_F(CLIHandOffCommandsTest, WithoutAnAnswerTheCommandFailsAndSaysWhatToDo) {
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        HandOff::Result result;
        std::string message;
    };
    const auto file = (dir / "display.toml").string();
    // Each message holds the result's problem text in brackets, and both kinds of failure appear
    // in English for display-config and in Korean for the apply-safe commands.
    const std::vector<Case> cases{
        {"apply, no interface",
         {"display-config", "apply", "--file", file},
         {HandOffOutcome::noInterface, {}, "No such file or directory"},
         "display-config apply needs the running Ulvo: on this display system colour tables last only while the "
         "program that loaded them runs, so the command line hands the change to Ulvo, and no Ulvo answers (No such "
         "file or directory). Start Ulvo (run `ulvo`), then run the command again. Nothing was changed.\n"},
        {"rollback, no answer",
         {"display-config", "rollback"},
         {HandOffOutcome::noAnswer, {}, "it did not answer within 20.0 seconds"},
         "display-config rollback was handed to the running Ulvo, but no answer came (it did not answer within 20.0 "
         "seconds). Whether the change was made is not known: check the displays in Ulvo before you run the command "
         "again.\n"},
        {"preset, not sent",
         {"apply-safe-preset", "night", "--all-visible"},
         {HandOffOutcome::notSent, {}, "the running Ulvo is busy; try again in a moment"},
         "apply-safe-preset에는 실행 중인 Ulvo가 필요합니다. 이 디스플레이 시스템에서는 화면 색감 표가 그것을 불러온 "
         "프로그램이 실행되는 동안만 유지되어 CLI가 변경을 Ulvo에 넘기는데, 응답하는 Ulvo가 없습니다 (the running "
         "Ulvo is busy; try again in a moment). Ulvo를 실행(ulvo)한 뒤 명령을 다시 실행하세요. 아무것도 바꾸지 "
         "않았습니다.\n"},
        {"scene, no answer",
         {"apply-safe-scene", "work", "--all-visible"},
         {HandOffOutcome::noAnswer, {}, "its answer is not understood"},
         "apply-safe-scene 명령을 실행 중인 Ulvo에 넘겼지만 응답이 없습니다 (its answer is not understood). 변경이 "
         "적용되었는지 알 수 없습니다. Ulvo에서 디스플레이를 확인한 뒤 다시 실행하세요.\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        standardOutput.clear();
        standardError.clear();
        next = testCase.result;
        EXPECT_EQ(run(testCase.arguments), 3);
        EXPECT_EQ(standardError, testCase.message);
        EXPECT_EQ(standardOutput, "");
        // And as JSON: one error record with the same message.
        standardError.clear();
        // The same command runs a second time with --json added. The result in next still applies,
        // so only the form of the message should change.
        auto withJSON = testCase.arguments;
        withJSON.emplace_back("--json");
        EXPECT_EQ(run(withJSON), 3);
        EXPECT_EQ(errorJSON()["exitCode"], 3);
        // The record holds the message without its final newline, which belongs to the text form,
        // so it is added back for the comparison.
        EXPECT_EQ(errorJSON()["message"].get<std::string>() + "\n", testCase.message);
        EXPECT_TRUE(gamma->writes().empty());
        EXPECT_EQ(preferences->mutationCount, 0);
    }
}

// Plans are offered to the interface (which holds the colour tables) and made here when none
// runs; argument errors and other read-only commands never leave this process.
TEST_F(CLIHandOffCommandsTest, ArgumentErrorsAndReadOnlyCommandsStayHereAndNeedNoInterface) {
    // With no interface to be found, a command that truly depends on one would fail with status 3,
    // as in the test above. None of the rows below expects 3.
    next = {HandOffOutcome::noInterface, {}, "none"};
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        std::int32_t status;
    };
    const auto file = (dir / "display.toml").string();
    // The statuses tell the reasons apart: 0 for commands that finish here, 1 for wrong arguments
    // or a file that is not there, and 2 for a preset name that is not known. The errors have to
    // be found before any hand-off is tried.
    const std::vector<Case> cases{
        {"plan", {"display-config", "plan", "--file", file}, 0},
        {"drift", {"display-config", "drift", "--file", file}, 0},
        {"apply of a missing file", {"display-config", "apply", "--file", (dir / "none.toml").string()}, 1},
        {"apply without a file", {"display-config", "apply"}, 1},
        {"rollback with a file", {"display-config", "rollback", "--file", file}, 1},
        {"unknown preset", {"apply-safe-preset", "sunset", "--all-visible"}, 2},
        {"scene without a target", {"apply-safe-scene", "work"}, 1},
        {"list", {"list", "displays"}, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(run(testCase.arguments), testCase.status) << standardError;
    }
    // The recorded list is not cleared in the loop, so this one comparison covers all the rows:
    // plan and drift were offered once each, in that order, and nothing else was.
    const std::vector<std::vector<std::string>> offered{{"display-config", "plan", "--file", file},
                                                        {"display-config", "drift", "--file", file}};
    EXPECT_EQ(handed, offered);
    EXPECT_TRUE(gamma->writes().empty());
    EXPECT_EQ(preferences->mutationCount, 0);
}

} // namespace
} // namespace ulvo
