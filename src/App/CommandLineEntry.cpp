// Entry point of libulvo-cli.so, called by `ulvo` in command-line mode.

#include <csignal>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include "Services/CLI/CLI.h"
#include "Services/CLI/CLIEnvironment.h"

namespace ulvo {
namespace {

// A command builds and drops whole documents one after the other (the saved suite, the record in
// it, the answer), each up to a few megabytes with a large saved suite. By default the C library
// gives every block of 128 KiB or more back to the system when it is freed and maps fresh memory
// for the next, so each document's memory is faulted in anew: on a virtual machine a page fault
// costs tens of microseconds, and a large suite cost 1,700 of them. Kept up to this size, freed
// memory is used again by the next document. The process lives for one command.
constexpr int commandLineHeapKeptBytes = 16 * 1024 * 1024;

int runCommandLine(const std::vector<std::string>& arguments) {
    ::mallopt(M_MMAP_THRESHOLD, commandLineHeapKeptBytes);
    ::mallopt(M_TRIM_THRESHOLD, commandLineHeapKeptBytes);
    // A reader that went away (`ulvo cli ... | head -1`) must not end the process by a signal:
    // the write fails, is dropped, and the run still ends with one of its own statuses.
    std::signal(SIGPIPE, SIG_IGN);
    // Only a command that may reach the displays chooses and connects to the display platform:
    // the saved-state commands, usage and help answer without it (and without a display server).
    auto built =
        CLI::needsDisplayPlatform(arguments) ? CLIEnvironment::production() : CLIEnvironment::productionForSavedState();
    // Said once: on standard error before the command's first text, or in its JSON document, so
    // that standard output stays the command's own and standard error holds no prose beside JSON.
    if (built.environment) {
        if (built.fallbackNotice) built.environment->notices.push_back(std::move(*built.fallbackNotice));
        return CLI::production(std::move(*built.environment)).run(arguments);
    }

    // Without what it needs (the display platform, or for the saved-state commands the user
    // defaults and a ULVO_PLATFORM that names a platform) no command can run, but usage, help,
    // the refusal of an unknown command and each command's checks of its own arguments still
    // answer as always; a well-formed command then reports why it cannot run.
    CLIEnvironment bare;
    bare.standardOutput = standardOutputWriter();
    bare.standardError = standardErrorWriter();
    bare.unavailableReason = *built.error;
    return CLI::production(std::move(bare)).run(arguments);
}

} // namespace
} // namespace ulvo

// `argv` holds the `argc` arguments after "cli", each a C string (the executable and this library
// each carry a C++ runtime of their own, so only C types cross).
extern "C" __attribute__((visibility("default"))) int ulvo_cli_run(int argc, char** argv) {
    return ulvo::runCommandLine(std::vector<std::string>(argv, argv + argc));
}
