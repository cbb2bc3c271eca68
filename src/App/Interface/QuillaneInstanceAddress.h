#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ulvo {

// Where the one running interface of a user and a settings folder listens, and the lock that
// says it is running. Two interfaces on one settings folder would overwrite each other's saved
// records, so exactly one may run per folder; interfaces on different folders (tests, or a
// second profile through ULVO_DEFAULTS_DIR) are independent and may run side by side.
struct QuillaneInstanceAddress {
    // Absolute path of the local socket (QLocalServer takes a name starting with "/" as a path).
    std::filesystem::path socketPath;
    // Held (flock) for as long as the running interface lives; the kernel lets go when it dies,
    // so a crashed run leaves nothing that blocks the next one.
    std::filesystem::path lockPath;

    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // The folder: $XDG_RUNTIME_DIR (private to the user) when it is an absolute path, else
    // $TMPDIR when absolute, else /tmp. The name carries the uid and a hash of the instance key:
    // ULVO_INSTANCE_NAME when set and not empty, else the settings folder (ULVO_DEFAULTS_DIR,
    // XDG_CONFIG_HOME or HOME, as the settings themselves resolve it). A path too long for a
    // local socket falls back to /tmp. Nothing when no instance key can be found (no settings
    // folder and no explicit name).
    static std::optional<QuillaneInstanceAddress> resolve(const EnvironmentLookup& environment, uid_t uid);
    // The same from the process's own environment and user.
    static std::optional<QuillaneInstanceAddress> forThisProcess();
};

// Whether a command-line argument is an automation URL: a scheme "ulvo" or "quillane" in any
// letter case, followed by ":".
bool isAutomationURLArgument(std::string_view argument);

} // namespace ulvo
