#include "App/ProcessModeChoice.h"

#include <cstring>

namespace ulvo {

ProcessModeChoice chooseProcessMode(int argc, const char* const* argv) {
    int first = 1;
    // One leading "--" is what launchers put before the program's own arguments.
    if (first < argc && argv[first] && std::strcmp(argv[first], "--") == 0) ++first;
    if (first < argc && argv[first]) {
        if (std::strcmp(argv[first], "ddc-transport-helper") == 0) return {ProcessMode::ddcHelper, 0};
        if (std::strcmp(argv[first], "cli") == 0) {
            // The command line has no version of its own: it is the program's.
            if (first + 1 < argc && argv[first + 1] && std::strcmp(argv[first + 1], "--version") == 0)
                return {ProcessMode::version, 0};
            return {ProcessMode::commandLine, first + 1};
        }
        if (std::strcmp(argv[first], "--version") == 0) return {ProcessMode::version, 0};
        if (std::strcmp(argv[first], "--help") == 0 || std::strcmp(argv[first], "-h") == 0)
            return {ProcessMode::usage, 0};
    }
    return {ProcessMode::interface, 0};
}

} // namespace ulvo
