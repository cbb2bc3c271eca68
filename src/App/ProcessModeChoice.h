#pragma once

namespace ulvo {

// The things a `ulvo` process can be: one of the three modes, or an answer printed at once.
enum class ProcessMode {
    interface,
    commandLine,
    ddcHelper,
    // Prints the version and ends.
    version,
    // Prints how to start each mode and ends.
    usage,
};

struct ProcessModeChoice {
    ProcessMode mode = ProcessMode::interface;
    // In command-line mode, the index in argv of the first argument after "cli" (argc when there
    // is none); 0 in the other modes.
    int firstModeArgument = 0;
};

// Chooses what this process is from its argument vector (executable path first): "cli" or
// "ddc-transport-helper" as the first argument, after one optional "--" that launchers put before
// the program's own arguments; "--version" (also as "cli --version") or "--help" ("-h") as the
// first argument; anything else, or nothing, is the interface. Pure, and allocates nothing: the
// executable's start-up uses it before anything else is loaded.
ProcessModeChoice chooseProcessMode(int argc, const char* const* argv);

} // namespace ulvo
