#include "App/QuillaneBootstrap.h"

namespace ulvo::QuillaneBootstrap {

int dispatch(std::vector<std::string> arguments, const CLIRunner& cliRunner, const ModeRunner& ddcHelperRunner,
             const ModeRunner& appRunner) {
    if (!arguments.empty()) arguments.erase(arguments.begin());
    // One leading "--" is what launchers put before the program's own arguments.
    if (!arguments.empty() && arguments.front() == "--") arguments.erase(arguments.begin());

    if (!arguments.empty()) {
        if (arguments.front() == "ddc-transport-helper") return ddcHelperRunner();
        if (arguments.front() == "cli")
            return cliRunner(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
    return appRunner();
}

} // namespace ulvo::QuillaneBootstrap
