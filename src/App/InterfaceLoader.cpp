#include "App/InterfaceLoader.h"

#include <cstdio>
#include <dlfcn.h>
#include <system_error>

namespace ulvo::InterfaceLoader {

std::filesystem::path executableFolder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path();
}

int run(int argc, char** argv, const std::filesystem::path& libraryPath) {
    const auto path = libraryPath.empty() ? executableFolder() / libraryName : libraryPath;
    // The handle is kept for the life of the process: Qt cannot be unloaded safely. Functions are
    // bound when first called, as in any program: binding all of Qt's at once costs the start of
    // the interface several milliseconds for functions most runs never call. A missing library
    // or symbol version still fails here, with the message below.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        std::fprintf(stderr,
                     "ulvo: the interface could not be loaded (%s).\n"
                     "ulvo: install Qt 6 (Debian package qt6-base-dev or libqt6widgets6), "
                     "or use the command line: ulvo cli help\n",
                     reason ? reason : path.c_str());
        return 1;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, entryPointName));
    if (!entry) {
        std::fprintf(stderr, "ulvo: %s has no entry point %s; the installation is damaged.\n", path.c_str(),
                     entryPointName);
        return 1;
    }
    return entry(argc, argv);
}

} // namespace ulvo::InterfaceLoader
