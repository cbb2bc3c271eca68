#pragma once

namespace ulvo {

// The three things a `ulvo` process can be.
enum class QuillaneMode { interface, commandLine, ddcHelper };

struct QuillaneModeChoice {
    QuillaneMode mode = QuillaneMode::interface;
    // In command-line mode, the index in argv of the first argument after "cli" (argc when there
    // is none); 0 in the other modes.
    int firstModeArgument = 0;
};

// Chooses what this process is from its argument vector (executable path first): "cli" or
// "ddc-transport-helper" as the first argument, after one optional "--" that launchers put before
// the program's own arguments; anything else, or nothing, is the interface. Pure, and allocates
// nothing: the executable's start-up uses it before anything else is loaded.
QuillaneModeChoice chooseQuillaneMode(int argc, const char* const* argv);

} // namespace ulvo
