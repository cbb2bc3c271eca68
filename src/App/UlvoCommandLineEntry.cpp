// Entry point of libulvo-cli.so, called by `ulvo` in command-line mode.

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "Services/CLI/QuillaneCLI.h"
#include "Services/CLI/QuillaneCLIEnvironment.h"

namespace ulvo {
namespace {

int runCommandLine(const std::vector<std::string>& arguments) {
    // A reader that went away (`ulvo cli ... | head -1`) must not end the process by a signal:
    // the write fails, is dropped, and the run still ends with one of its own statuses.
    std::signal(SIGPIPE, SIG_IGN);
    auto built = QuillaneCLIEnvironment::production();
    // Said once, before anything else, in text and JSON mode alike: standard output stays the
    // command's own.
    if (built.fallbackNotice) standardErrorWriter()(*built.fallbackNotice + "\n");
    if (built.environment) return QuillaneCLI::production(std::move(*built.environment)).run(arguments);

    // Without a display platform no command can run, but usage, help and the refusal of an
    // unknown command still answer as always; a command reports why it cannot run.
    QuillaneCLIEnvironment bare;
    bare.standardOutput = standardOutputWriter();
    bare.standardError = standardErrorWriter();
    auto commands = QuillaneCLI::productionCommands();
    const std::string reason = *built.error;
    for (auto& command : commands) {
        command.handler = [reason](const QuillaneCLI& cli, const std::vector<std::string>& commandArguments) {
            return cli.fail(QuillaneCLI::ExitCode::failure, reason,
                            QuillaneCLI::parseOptions(commandArguments).options.json);
        };
    }
    return QuillaneCLI(std::move(bare), std::move(commands)).run(arguments);
}

} // namespace
} // namespace ulvo

// `argv` holds the `argc` arguments after "cli", each a C string (the executable and this library
// each carry a C++ runtime of their own, so only C types cross).
extern "C" __attribute__((visibility("default"))) int ulvo_cli_run(int argc, char** argv) {
    return ulvo::runCommandLine(std::vector<std::string>(argv, argv + argc));
}
