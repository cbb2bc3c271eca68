#include <cstdlib>
#include <string>
#include <vector>

#include "App/QuillaneBootstrap.h"
#include "App/QuillaneProcessDependencies.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    const auto runners = ulvo::QuillaneProcessDependencies::production(argc, argv);
    const int status = ulvo::QuillaneBootstrap::dispatch(std::move(arguments), runners.cliRunner,
                                                         runners.ddcHelperRunner, runners.appRunner);
    // exit() rather than return so that buffered output is flushed the same way on every path.
    std::exit(status);
}
