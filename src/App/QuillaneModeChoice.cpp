#include "App/QuillaneModeChoice.h"

#include <cstring>

namespace ulvo {

QuillaneModeChoice chooseQuillaneMode(int argc, const char* const* argv) {
    int first = 1;
    // One leading "--" is what launchers put before the program's own arguments.
    if (first < argc && argv[first] && std::strcmp(argv[first], "--") == 0) ++first;
    if (first < argc && argv[first]) {
        if (std::strcmp(argv[first], "ddc-transport-helper") == 0) return {QuillaneMode::ddcHelper, 0};
        if (std::strcmp(argv[first], "cli") == 0) return {QuillaneMode::commandLine, first + 1};
    }
    return {QuillaneMode::interface, 0};
}

} // namespace ulvo
