// The `ulvo` executable: chooses the mode from the arguments and runs it from its library. Only C
// library calls here, so that the executable maps, relocates and initialises next to nothing of its
// own before the mode's library does its work (see ModeLibrary.h).
#include <cstdio>
#include <cstdlib>

#include "App/ModeLibrary.h"
#include "App/ProcessModeChoice.h"
#include "DesktopNames.h"

namespace {

// The helper's status when no platform to reach the monitors through could be set up
// (DDCTransportHelper::exitPlatformUnavailable).
constexpr int helperUnavailableStatus = 69;
// The command line's status for work that did not complete (CLIExitCode::failure).
constexpr int commandLineFailureStatus = 3;

int damagedInstallation(const ulvo::ModeLibrary::Opened& opened, const char* entryName, int status) {
    std::fprintf(stderr, "ulvo: %s has no entry point %s; the installation is damaged.\n", opened.path, entryName);
    return status;
}

int runDDCHelper() {
    constexpr const char* entryName = "ulvo_ddc_helper_run";
    ulvo::ModeLibrary::Opened opened;
    ulvo::ModeLibrary::open("libulvo-ddc-helper.so", entryName, opened,
                            ulvo::ModeLibrary::SymbolLookup::ownDependenciesFirst);
    if (!opened.loaded) {
        std::fprintf(stderr, "ulvo: the DDC helper could not be loaded (%s: %s); install Ulvo again.\n", opened.path,
                     opened.problem);
        return helperUnavailableStatus;
    }
    if (!opened.entry) return damagedInstallation(opened, entryName, helperUnavailableStatus);
    return reinterpret_cast<int (*)()>(opened.entry)();
}

int runCommandLine(int argc, char** argv) {
    constexpr const char* entryName = "ulvo_cli_run";
    ulvo::ModeLibrary::Opened opened;
    ulvo::ModeLibrary::open("libulvo-cli.so", entryName, opened, ulvo::ModeLibrary::SymbolLookup::ownDependenciesFirst);
    if (!opened.loaded) {
        std::fprintf(stderr, "ulvo: the command line could not be loaded (%s: %s); install Ulvo again.\n", opened.path,
                     opened.problem);
        return commandLineFailureStatus;
    }
    if (!opened.entry) return damagedInstallation(opened, entryName, commandLineFailureStatus);
    return reinterpret_cast<int (*)(int, char**)>(opened.entry)(argc, argv);
}

int runInterface(int argc, char** argv) {
    constexpr const char* entryName = "ulvo_interface_run";
    ulvo::ModeLibrary::Opened opened;
    // The usual order: the toolkit brings dozens of libraries that are not ours and loads plugins
    // and graphics drivers of its own, any of which may expect to interpose on another.
    ulvo::ModeLibrary::open("libulvo-interface.so", entryName, opened,
                            ulvo::ModeLibrary::SymbolLookup::globalScopeFirst);
    if (!opened.loaded) {
        std::fprintf(stderr,
                     "ulvo: the interface could not be loaded (%s).\n"
                     "ulvo: install Qt 6 (Debian package qt6-base-dev or libqt6widgets6), "
                     "or use the command line: ulvo cli help\n",
                     opened.problem);
        return 1;
    }
    if (!opened.entry) return damagedInstallation(opened, entryName, 1);
    return reinterpret_cast<int (*)(int, char**)>(opened.entry)(argc, argv);
}

// Set by the build from the project's version.
#ifndef ULVO_VERSION
#error "ULVO_VERSION is defined by the build"
#endif

int printVersion() {
    std::fputs("ulvo " ULVO_VERSION "\n", stdout);
    return 0;
}

int printUsage() {
    std::fputs("Usage:\n"
               "  ulvo [URL]                  start the interface, or hand URL (ulvo:// or quillane://) to the\n"
               "                              one that runs\n"
               "  ulvo cli COMMAND [--json]   the command line; `ulvo cli help` lists its commands\n"
               "  ulvo ddc-transport-helper   one DDC/CI transaction over standard input and output, for Ulvo\n"
               "                              itself\n"
               "  ulvo --version              print the version\n"
               "  ulvo --help                 print this help\n"
               "\n"
               "ULVO_PLATFORM chooses where displays come from (" ULVO_DESKTOP_NAMES ");\n"
               "unset, the session decides. See ulvo(1).\n",
               stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto choice = ulvo::chooseProcessMode(argc, argv);
    int status = 1;
    switch (choice.mode) {
    case ulvo::ProcessMode::ddcHelper: status = runDDCHelper(); break;
    case ulvo::ProcessMode::commandLine:
        status = runCommandLine(argc - choice.firstModeArgument, argv + choice.firstModeArgument);
        break;
    case ulvo::ProcessMode::interface: status = runInterface(argc, argv); break;
    case ulvo::ProcessMode::version: status = printVersion(); break;
    case ulvo::ProcessMode::usage: status = printUsage(); break;
    }
    // exit() rather than return so that buffered output is flushed the same way on every path.
    std::exit(status);
}
