/*
 * Sorts a command's arguments into options, positionals and problems in one pass, and words the
 * refusal of those problems. The parser prints nothing and stops nothing: it lists problems in
 * unknown, which has the form cliOptionProblemsText takes.
 */
#include "Services/CLI/CLIOptions.h"

#include <string_view>

namespace ulvo {

namespace {

constexpr std::string_view cliMissingValueSuffix = " requires a value";

} // namespace

CLIParsedArguments parseCLIOptions(const std::vector<std::string>& arguments) {
    CLIParsedArguments parsed;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool isLast = index + 1 == arguments.size();
        if (argument == "--json") {
            parsed.options.json = true;
        } else if (argument == "--all-visible") {
            parsed.options.allVisible = true;
        } else if (argument == "--display") {
            // Taking the value also moves index past it, so it is not read again: "--display
            // --json" selects "--json" and leaves json false.
            if (isLast) {
                parsed.unknown.push_back("--display" + std::string(cliMissingValueSuffix));
                break;
            }
            // Whatever follows is the selector, even something that looks like an option.
            parsed.options.displaySelector = arguments[++index];
        } else if (argument == "--file") {
            // Tested before isLast, so a repeated "--file" at the end is listed as itself, not as
            // lacking a value. "--file a --file b" keeps a and makes b a positional.
            if (parsed.options.filePath) {
                // The first path stays; the second one is then read as an argument of its own.
                parsed.unknown.push_back(argument);
            } else if (isLast) {
                parsed.unknown.push_back("--file" + std::string(cliMissingValueSuffix));
                break;
            } else {
                parsed.options.filePath = arguments[++index];
            }
        } else if (argument.starts_with("--")) {
            // A bare "--" and the form "--file=a" land here too.
            parsed.unknown.push_back(argument);
        } else {
            parsed.positionals.push_back(argument);
        }
    }
    return parsed;
}

std::string cliOptionProblemsText(const std::vector<std::string>& unknown) {
    std::string text = "알 수 없는 옵션: ";
    for (std::size_t index = 0; index < unknown.size(); ++index) text += (index == 0 ? "" : " ") + unknown[index];
    return text;
}

} // namespace ulvo
