/*
 * Carries one command-line run from its arguments to a status code. run() resets the per-run state
 * and calls dispatch(), which hands the arguments to a matching command, prints the help or fails.
 * Handlers answer through the output methods here, which share two mutable members: the notices
 * not yet told and a flag for lost standard output. A notice leaves the list when a JSON document
 * has carried it or when it is written as text, so it is told once. Because const methods change
 * these members, runs on one object must not overlap.
 */
#include "Services/CLI/CLI.h"

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/TerminalText.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo {

CLI::CLI(Environment environment, std::vector<Command> commands, JSONWriter encoder)
    : environment_(std::move(environment)), commands_(std::move(commands)), encoder_(encoder) {}

std::int32_t CLI::run(const std::vector<std::string>& arguments) const {
    // Both members are reset here, so a second run on the same object inherits neither a
    // lost-output mark nor an untold notice from the first.
    outputLost_ = false;
    keptNotices_ = environment_.notices;
    const std::int32_t status = dispatch(arguments);
    // A run that wrote no document and no text still tells what it had to.
    writeNoticesAsText();
    // Only a success is overridden: a handler that returned 0 ends with 3 when its output was
    // lost, while a usage error of 1 stays 1.
    if (outputLost_ && status == rawValue(ExitCode::success)) return rawValue(ExitCode::failure);
    return status;
}

std::int32_t CLI::dispatch(const std::vector<std::string>& arguments) const {
    if (arguments.empty()) {
        writeError(std::string(usageText) + "\n");
        return rawValue(ExitCode::usageError);
    }
    const std::string& word = arguments.front();
    // Commands are tried before the help words, so a command registered as "help" would take
    // precedence over the built-in text.
    for (const auto& command : commands_) {
        if (command.word == word) {
            // The handler never sees its own word: "read settings --json" reaches it as "settings
            // --json".
            return command.handler(*this, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        }
    }
    if (word == "help" || word == "--help" || word == "-h") {
        // Byte for byte as it stands, for scripts that compare or embed it.
        writeOutput(usageText);
        return rawValue(ExitCode::success);
    }
    // Nothing has been parsed yet, so any "--json" asks for the error as JSON.
    const bool json = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
    return fail(
        ExitCode::usageError,
        "알 수 없는 CLI 명령입니다: " + echoedText(word, json ? EchoTarget::jsonDocument : EchoTarget::terminal) +
            "\n\n" + std::string(usageText),
        json);
}

CLI::ParsedArguments CLI::parseOptions(const std::vector<std::string>& arguments) {
    return parseCLIOptions(arguments);
}

std::int32_t CLI::fail(ExitCode code, std::string_view message, bool json) const {
    std::string text;
    if (json) {
        // The response takes a copy of the notices, so they are still in the list if encoding
        // fails.
        const CLIErrorResponse response{
            .exitCode = rawValue(code), .message = std::string(message), .notices = keptNotices_};
        auto encoded = encoder_.write(nlohmann::json(response));
        if (encoded.succeeded()) {
            // Without this, run() would repeat on standard error, as text, the notices the
            // document already carries.
            keptNotices_.clear();
            text = std::move(encoded.text);
        } else {
            writeNoticesAsText();
            text = message;
        }
        text += '\n';
        writeEncodedError(text);
    } else {
        text = message;
        // Text mode adds a line feed only when it is missing, so a message that already ends in
        // one gets no blank line after it.
        if (!text.ends_with('\n')) text += '\n';
        writeError(text);
    }
    return rawValue(code);
}

std::int32_t CLI::emitJSON(CLIResponse response) const {
    // Kept notices go in front of the response's own, which keeps the order in which they arose.
    response.notices.insert(response.notices.begin(), keptNotices_.begin(), keptNotices_.end());
    auto encoded = writtenCLIResponse(response, encoder_.layout());
    // The notices kept stay kept until a document carries them.
    if (encoded.succeeded()) keptNotices_.clear();
    if (!encoded.succeeded()) {
        const auto& error = *encoded.error;
        std::string reason = error.message;
        if (!error.path.empty()) reason += " (" + error.path + ")";
        // Nothing has gone to standard output at this point. The notices are still kept, so
        // writeError() prints them ahead of this message.
        writeError("JSON 출력을 만들지 못했습니다: " + reason + "\n");
        return rawValue(ExitCode::failure);
    }
    encoded.text += '\n';
    writeEncodedOutput(encoded.text);
    return rawValue(ExitCode::success);
}

std::optional<std::int32_t> CLI::handOffSoftwareColor(const std::vector<std::string>& arguments, bool json,
                                                      const HandOffTexts& texts, bool readsOnly) const {
    if (!environment_.handOffToInterface) return std::nullopt;
    using Outcome = CLIHandOff::Result::Outcome;
    auto handed = environment_.handOffToInterface(arguments);
    switch (handed.outcome) {
    case Outcome::answered:
        // Exactly what the command printed there (as JSON, or as text made safe there already),
        // its JSON document carrying what this run had to tell before it handed the command on.
        if (json) {
            // An answer with empty standard output is taken to have its document on standard
            // error, so a failure document gets the notices too.
            auto& document =
                handed.answer.standardOutput.empty() ? handed.answer.standardError : handed.answer.standardOutput;
            document = withKeptNotices(std::move(document));
        }
        if (!handed.answer.standardError.empty()) {
            json ? writeEncodedError(handed.answer.standardError) : writeError(handed.answer.standardError);
        }
        if (!handed.answer.standardOutput.empty()) {
            json ? writeEncodedOutput(handed.answer.standardOutput) : writeOutput(handed.answer.standardOutput);
        }
        return handed.answer.status;
    case Outcome::noInterface:
    case Outcome::notSent:
        // In both of these outcomes the interface did not take the command, so a read-only one can
        // run here without being done twice.
        if (readsOnly) return std::nullopt;
        return fail(ExitCode::failure, texts.noInterface + " (" + handed.problem + "). " + texts.noInterfaceAdvice,
                    json);
    // This outcome ignores readsOnly: even a plan fails here instead of being run locally.
    case Outcome::noAnswer: break;
    }
    return fail(ExitCode::failure, texts.noAnswer + " (" + handed.problem + "). " + texts.noAnswerAdvice, json);
}

void CLI::writeOutput(std::string_view text) const {
    // Notices are flushed before the text, so a warning about damaged settings precedes the report
    // it concerns.
    writeNoticesAsText();
    writeEncodedOutput(terminalSafeLines(text));
}

void CLI::writeEncodedOutput(std::string_view text) const {
    // The flag is set on a failed write and not cleared by a later good one. With no writer in the
    // environment the text is dropped and does not count as lost.
    if (environment_.standardOutput && !environment_.standardOutput(text)) outputLost_ = true;
}

std::optional<std::int32_t> CLI::refuseWhenUnavailable(bool json) const {
    if (!environment_.unavailableReason) return std::nullopt;
    return fail(ExitCode::failure, *environment_.unavailableReason, json);
}

Preferences CLI::loadPreferences(bool json) const {
    auto loaded = environment_.preferencesStore->loadResult();
    // A notice beside the answer is English, as the command's report.
    if (loaded.damageNotice) notice(EnglishRuntimeLocalization::translate(*loaded.damageNotice), json);
    return std::move(loaded.preferences);
}

void CLI::notice(std::string text, bool json) const {
    keptNotices_.push_back(std::move(text));
    if (!json) writeNoticesAsText();
}

std::vector<std::string> CLI::takeNotices() const {
    // The exchange empties the list in the same step, so a following flush finds nothing to
    // repeat.
    return std::exchange(keptNotices_, {});
}

void CLI::writeNoticesAsText() const {
    // Uses writeEncodedError() because writeError() would call back into this method.
    for (const auto& text : takeNotices()) writeEncodedError(terminalSafeLines(text + "\n"));
}

std::string CLI::withKeptNotices(std::string document) const {
    if (keptNotices_.empty()) return document;
    // With exceptions off, malformed text yields a discarded value, which fails the object test
    // below, and the document is returned untouched.
    auto parsed = nlohmann::json::parse(document, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return document;
    auto notices = nlohmann::json(keptNotices_);
    // Kept notices come first: with "A" kept here and "B" in the document, the result is "A", "B".
    if (const auto own = parsed.find("notices"); own != parsed.end() && own->is_array()) {
        for (const auto& text : *own) notices.push_back(text);
    }
    parsed["notices"] = std::move(notices);
    auto encoded = encoder_.write(parsed);
    // Otherwise the notices stay kept, and are said as text.
    if (!encoded.succeeded()) return document;
    keptNotices_.clear();
    // The line feed that ended the original document is lost in parsing, so it is put back.
    return std::move(encoded.text) + "\n";
}

void CLI::writeError(std::string_view text) const {
    writeNoticesAsText();
    writeEncodedError(terminalSafeLines(text));
}

void CLI::writeEncodedError(std::string_view text) const {
    if (environment_.standardError) environment_.standardError(text);
}

} // namespace ulvo
