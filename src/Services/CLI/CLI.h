#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/CLI/CLIErrorResponse.h"
#include "Models/CLI/CLIResponse.h"
#include "Services/CLI/CLIEnvironment.h"
#include "Services/CLI/CLIExitCode.h"
#include "Services/CLI/CLIOptions.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// The command-line mode ("ulvo cli ..."): one call of run() is its whole life. It dispatches the
// first argument to a command handler; every handler parses its own arguments with
// parseOptions(), reaches the world only through the environment and answers through the
// output helpers below, so that
// - results go to standard output and failures to standard error, each text in one write;
// - with "--json" a success is one CLIResponse and a failure one CLIErrorResponse, each
//   followed by a line feed;
// - the status is always one of the four exit codes.
// Holds no mutable state; runs on the calling thread, nothing in the background.
class CLI {
public:
    using ExitCode = CLIExitCode;
    using Options = CLIOptions;
    using ParsedArguments = CLIParsedArguments;
    using Environment = CLIEnvironment;

    // A command handler gets the arguments after its command word and returns the status.
    using CommandHandler = std::function<std::int32_t(const CLI& cli, const std::vector<std::string>& arguments)>;
    struct Command {
        // Compared exactly and case-sensitively with the first argument.
        std::string word;
        CommandHandler handler;
    };

    // The usage text, 1,458 bytes without a final line feed.
    static const std::string_view usageText;

    // `commands` are tried in order. The JSON writer prints every JSON output, success and
    // error, pretty with sorted keys.
    explicit CLI(Environment environment, std::vector<Command> commands = {},
                 JSONWriter encoder = JSONWriter(JSONLayout::pretty));

    // The real command line: the six commands "list", "read", "preview", "apply-safe-preset",
    // "apply-safe-scene" and "display-config", in that order, over `environment`.
    static CLI production(Environment environment);
    static std::vector<Command> productionCommands();

    // Whether the production command that `arguments` (those after "cli") ask for may reach the
    // display platform (the displays, their brightness or colour tables, the monitors' buses), so
    // that the process sets the platform up before it runs. No: no arguments, help, a word that
    // is no command, and the commands that show saved state alone ("list presets", "list
    // scenes", "read settings", each with exactly that one target). Yes: every other use of a
    // command, a malformed one included, which then fails as it always has.
    static bool needsDisplayPlatform(const std::vector<std::string>& arguments);

    const Environment& environment() const { return environment_; }
    const JSONWriter& encoder() const { return encoder_; }
    const std::vector<Command>& commands() const { return commands_; }

    // `arguments` are those after "cli".
    // - none: the usage text and a line feed on standard error, status 1;
    // - a command word: that handler's status;
    // - "help", "--help" or "-h": the usage text on standard output as it stands (no line feed
    //   after its last line), status 0;
    // - anything else: status 1 with "알 수 없는 CLI 명령입니다: <word>", a blank line and the
    //   usage text, as JSON when any argument is "--json".
    std::int32_t run(const std::vector<std::string>& arguments) const;

    // See parseCLIOptions. Every handler calls it first on its own arguments.
    static ParsedArguments parseOptions(const std::vector<std::string>& arguments);

    // Reports a failure on standard error and returns the code's raw value. Without `json` the
    // message with a line feed added unless it already ends with one; with `json` one
    // CLIErrorResponse carrying the message unchanged and the notices kept so far, and a line
    // feed (the plain message and a line feed should the record not encode). Nothing goes to
    // standard output.
    std::int32_t fail(ExitCode code, std::string_view message, bool json) const;

    // Writes the response, with the notices kept so far, and a line feed to standard output and
    // returns 0; when it cannot be
    // encoded writes "JSON 출력을 만들지 못했습니다: <reason>" and a line feed to standard error
    // as plain text and returns 3. A command whose result says the work did not complete prints
    // the result through this and then returns ExitCode::failure itself when this returned 0.
    std::int32_t emitJSON(CLIResponse response) const;

    // Write one whole text to standard output or standard error: for the text reports and for
    // the commands that print a result and still end with a failure status. The text may carry
    // what came from outside (names from a file or a monitor, paths, URLs), so every control
    // character in it but line feeds and tabs reaches the terminal as a visible escape
    // (terminalSafeLines); JSON goes out through emitJSON and fail, whose encoding escapes them.
    // A result that does not reach standard output whole makes run() end with 3, whatever the
    // command returned: a report lost on a full disk must not look like a success.
    void writeOutput(std::string_view text) const;
    void writeError(std::string_view text) const;

    // Called by each command once its arguments are checked, before it reaches anything: in an
    // environment without its services (Environment::unavailableReason) the run fails here with
    // status 3 and that reason; nothing otherwise.
    std::optional<std::int32_t> refuseWhenUnavailable(bool json) const;

    // The stored preferences as the environment's store loads them. When the load says stored
    // state could not be read (a damaged defaults file moved aside, an unreadable record), that
    // is told as a notice (below); standard output and the status are the command's own.
    Preferences loadPreferences(bool json) const;

    // Something the user must hear beside the command's answer, which it does not change (stored
    // settings found damaged and set aside). In text mode: one line on standard error, at once.
    // In JSON mode standard error holds nothing but a failure document, so the notice is kept
    // for the run's JSON document, success or failure, as its "notices" (in the order told); a
    // run that ends without one says its notices on standard error after all. The environment's
    // own notices (CLIEnvironment::notices) are kept the same way from the start of the run, and
    // go to standard error before the first text a command writes.
    void notice(std::string text, bool json) const;

    // What a command says when its hand-off fails, in the language of its other messages: each
    // failure as "<what> (<reason>). <advice>".
    struct HandOffTexts {
        std::string noInterface;
        std::string noInterfaceAdvice;
        std::string noAnswer;
        std::string noAnswerAdvice;
    };

    // For a command whose work is a software-colour change, about to do that work, with every
    // argument checked: nothing when the work is this process's own (no hand-off in the
    // environment). Otherwise `arguments` (those after "cli", file paths absolute) go to the
    // running interface, which runs the command; what it printed is printed here (with --json,
    // its document carrying the notices this run kept) and its status returned. Without a running interface (or when the request cannot be handed over) the run
    // fails with status 3, having changed nothing; without an answer in time, with status 3 too.
    // A command that only reads (`readsOnly`: a plan) runs here instead when no interface runs:
    // nothing then, as without a hand-off.
    std::optional<std::int32_t> handOffSoftwareColor(const std::vector<std::string>& arguments, bool json,
                                                     const HandOffTexts& texts, bool readsOnly = false) const;

    // The command handlers; each gets the arguments after its command word and returns the
    // status. Defined beside their commands in Services/CLI/Commands/.
    std::int32_t handleList(const std::vector<std::string>& arguments) const;
    std::int32_t handleRead(const std::vector<std::string>& arguments) const;
    std::int32_t handlePreview(const std::vector<std::string>& arguments) const;
    std::int32_t handleApplySafePreset(const std::vector<std::string>& arguments) const;
    std::int32_t handleApplySafeScene(const std::vector<std::string>& arguments) const;
    std::int32_t handleDisplayConfig(const std::vector<std::string>& arguments) const;

private:
    std::int32_t dispatch(const std::vector<std::string>& arguments) const;
    // The two streams as the text is, for JSON, which its writer has made safe already.
    void writeEncodedOutput(std::string_view text) const;
    void writeEncodedError(std::string_view text) const;
    // The notices kept so far, taken (for a JSON document), or written on standard error as text.
    std::vector<std::string> takeNotices() const;
    void writeNoticesAsText() const;
    // `document` (one JSON object and a line feed, as the running interface printed it) with the
    // notices kept here put before its own; as it is when there are none or it is no object.
    std::string withKeptNotices(std::string document) const;

    Environment environment_;
    std::vector<Command> commands_;
    JSONWriter encoder_;
    // Set when a text for standard output was not delivered whole.
    mutable bool outputLost_ = false;
    // Notices not said yet, for the run's JSON document or the first text (see notice()).
    mutable std::vector<std::string> keptNotices_;
};

} // namespace ulvo
