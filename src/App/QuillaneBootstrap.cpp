/*
 * Turns the argument vector into a mode and returns the status of the runner called for it.
 */
#include "App/QuillaneBootstrap.h"

#include "App/QuillaneModeChoice.h"

namespace ulvo::QuillaneBootstrap {

int dispatch(std::vector<std::string> arguments, const CLIRunner& cliRunner, const ModeRunner& ddcHelperRunner,
             const ModeRunner& appRunner) {
    // These pointers borrow from the strings in `arguments`, which must stay unchanged while they
    // are used.
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    const auto choice = chooseQuillaneMode(static_cast<int>(argv.size()), argv.data());
    switch (choice.mode) {
    case QuillaneMode::ddcHelper: return ddcHelperRunner();
    case QuillaneMode::commandLine:
        // For `ulvo -- cli help` the index is 3, leaving just "help"; with nothing after "cli" it
        // equals the size, giving an empty list.
        return cliRunner(std::vector<std::string>(arguments.begin() + choice.firstModeArgument, arguments.end()));
    case QuillaneMode::interface: break;
    // The executable prints these itself; no mode runs.
    case QuillaneMode::version:
    case QuillaneMode::usage: return 0;
    }
    return appRunner();
}

} // namespace ulvo::QuillaneBootstrap
