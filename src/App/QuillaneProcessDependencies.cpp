#include "App/QuillaneProcessDependencies.h"

#include <cstdio>

#include "App/InterfaceLoader.h"
#include "Services/DDC/Transport/QuillaneDDCTransportHelper.h"

namespace ulvo {

namespace {
int unavailable(const char* mode)
{
    std::fprintf(stderr, "ulvo: %s is not available in this build yet.\n", mode);
    return 1;
}
} // namespace

QuillaneProcessDependencies QuillaneProcessDependencies::production(int argc, char** argv)
{
    return QuillaneProcessDependencies{
        .cliRunner = [](const std::vector<std::string>&) { return unavailable("the command line (ulvo cli)"); },
        .ddcHelperRunner = [] { return QuillaneDDCTransportHelper::run(); },
        .appRunner = [argc, argv] { return InterfaceLoader::run(argc, argv); },
    };
}

} // namespace ulvo
