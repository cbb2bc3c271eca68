#include "Services/CLI/CLI.h"

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/TerminalText.h"

namespace ulvo {

CLI::CLI(Environment environment, std::vector<Command> commands, JSONWriter encoder)
    : environment_(std::move(environment)), commands_(std::move(commands)), encoder_(encoder) {}

std::int32_t CLI::run(const std::vector<std::string>& arguments) const {
    outputLost_ = false;
    const std::int32_t status = dispatch(arguments);
    if (outputLost_ && status == rawValue(ExitCode::success)) return rawValue(ExitCode::failure);
    return status;
}

std::int32_t CLI::dispatch(const std::vector<std::string>& arguments) const {
    if (arguments.empty()) {
        writeError(std::string(usageText) + "\n");
        return rawValue(ExitCode::usageError);
    }
    const std::string& word = arguments.front();
    for (const auto& command : commands_) {
        if (command.word == word) {
            return command.handler(*this, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        }
    }
    if (word == "help" || word == "--help" || word == "-h") {
        // Its last line ended, so that the shell's prompt starts on a line of its own.
        writeOutput(std::string(usageText) + "\n");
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
        const CLIErrorResponse response{.exitCode = rawValue(code), .message = std::string(message)};
        auto encoded = encoder_.write(nlohmann::json(response));
        text = encoded.succeeded() ? std::move(encoded.text) : std::string(message);
        text += '\n';
        writeEncodedError(text);
    } else {
        text = message;
        if (!text.ends_with('\n')) text += '\n';
        writeError(text);
    }
    return rawValue(code);
}

std::int32_t CLI::emitJSON(CLIResponse response) const {
    auto encoded = writtenCLIResponse(response, encoder_.layout());
    if (!encoded.succeeded()) {
        const auto& error = *encoded.error;
        std::string reason = error.message;
        if (!error.path.empty()) reason += " (" + error.path + ")";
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
    const auto handed = environment_.handOffToInterface(arguments);
    switch (handed.outcome) {
    case Outcome::answered:
        // Exactly what the command printed there (as JSON, or as text made safe there already).
        if (!handed.answer.standardError.empty()) {
            json ? writeEncodedError(handed.answer.standardError) : writeError(handed.answer.standardError);
        }
        if (!handed.answer.standardOutput.empty()) {
            json ? writeEncodedOutput(handed.answer.standardOutput) : writeOutput(handed.answer.standardOutput);
        }
        return handed.answer.status;
    case Outcome::noInterface:
    case Outcome::notSent:
        if (readsOnly) return std::nullopt;
        return fail(ExitCode::failure, texts.noInterface + " (" + handed.problem + "). " + texts.noInterfaceAdvice,
                    json);
    case Outcome::noAnswer: break;
    }
    return fail(ExitCode::failure, texts.noAnswer + " (" + handed.problem + "). " + texts.noAnswerAdvice, json);
}

void CLI::writeOutput(std::string_view text) const {
    writeEncodedOutput(terminalSafeLines(text));
}

void CLI::writeEncodedOutput(std::string_view text) const {
    if (environment_.standardOutput && !environment_.standardOutput(text)) outputLost_ = true;
}

std::optional<std::int32_t> CLI::refuseWhenUnavailable(bool json) const {
    if (!environment_.unavailableReason) return std::nullopt;
    return fail(ExitCode::failure, *environment_.unavailableReason, json);
}

Preferences CLI::loadPreferences() const {
    auto loaded = environment_.preferencesStore->loadResult();
    if (loaded.damageNotice) writeError(*loaded.damageNotice + "\n");
    return std::move(loaded.preferences);
}

void CLI::writeError(std::string_view text) const {
    writeEncodedError(terminalSafeLines(text));
}

void CLI::writeEncodedError(std::string_view text) const {
    if (environment_.standardError) environment_.standardError(text);
}

} // namespace ulvo
