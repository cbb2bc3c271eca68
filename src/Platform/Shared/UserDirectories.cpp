/*
 * Chooses the data and temporary folders from environment variables, falling through to the next
 * choice whenever a variable does not hold an absolute path. No folder is created or looked up on
 * disk.
 */
#include "Platform/Shared/UserDirectories.h"

#include <cstdlib>

namespace ulvo::platform {

namespace {
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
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

} // namespace ulvo::platform
