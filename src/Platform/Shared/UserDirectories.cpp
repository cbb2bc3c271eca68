#include "Platform/Shared/UserDirectories.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}
} // namespace

std::optional<std::filesystem::path> applicationSupportDirectory() {
    if (auto data = absoluteFromEnvironment("XDG_DATA_HOME")) return data;
    if (auto home = absoluteFromEnvironment("HOME")) return *home / ".local" / "share";
    return std::nullopt;
}

std::filesystem::path temporaryDirectory() {
    if (auto tmp = absoluteFromEnvironment("TMPDIR")) return *tmp;
    return "/tmp";
}

std::filesystem::path userTemporaryDirectory(const std::filesystem::path& sharedRoot) {
    if (auto tmp = absoluteFromEnvironment("TMPDIR")) return *tmp;
    if (auto runtime = absoluteFromEnvironment("XDG_RUNTIME_DIR")) return *runtime;
    auto folder = sharedRoot / ("ulvo-" + std::to_string(::geteuid()));
    // An existing folder is left as it is; mkdir never follows a symbolic link in its place.
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

} // namespace ulvo::platform
