#include "App/QuillaneProcessDependencies.h"

#include <csignal>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "App/InterfaceLoader.h"
#include "Services/CLI/QuillaneCLI.h"
#include "Services/DDC/Transport/QuillaneDDCTransportHelper.h"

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

QuillaneProcessDependencies QuillaneProcessDependencies::production(int argc, char** argv) {
    return QuillaneProcessDependencies{
        .cliRunner = runCommandLine,
        .ddcHelperRunner = [] { return QuillaneDDCTransportHelper::run(); },
        .appRunner = [argc, argv] { return InterfaceLoader::run(argc, argv); },
    };
}

} // namespace ulvo
