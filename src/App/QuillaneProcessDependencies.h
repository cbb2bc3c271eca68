#pragma once

#include "App/QuillaneBootstrap.h"

namespace ulvo {

// The three runners the start-up dispatch chooses between.
struct QuillaneProcessDependencies {
    CLIRunner cliRunner;
    ModeRunner ddcHelperRunner;
    ModeRunner appRunner;

    // `argc`/`argv` are handed to the interface, which needs them for its
    // application object.
    static QuillaneProcessDependencies production(int argc, char** argv);
};

} // namespace ulvo
