#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace ulvo {

// Where the one running interface of a user and a settings folder listens, and the lock that
// says it is running. Two interfaces on one settings folder would overwrite each other's saved
// records, so exactly one may run per folder; interfaces on different folders (tests, or a
// second profile through ULVO_DEFAULTS_DIR) are independent and may run side by side.
struct InstanceAddress {
    // Absolute path of the local socket (QLocalServer takes a name starting with "/" as a path).
    std::filesystem::path socketPath;
    // Held (flock) for as long as the running interface lives; the kernel lets go when it dies,
    // so a crashed run leaves nothing that blocks the next one. In the same folder as the socket.
    std::filesystem::path lockPath;

    // Who provides the folder both live in. Either way it must belong to this user and be closed
    // to everybody else: whoever can place files there decides whether this user's interface is
    // the single one.
    enum class Folder {
        // Made by the session ($XDG_RUNTIME_DIR) or by the caller: used as it is, never created;
        // others may read it but not write to it.
        provided,
        // A folder of this user's own in a temporary folder that others share: created when
        // missing, mode 0700, and never a symbolic link.
        privateTemporary,
    };
    Folder folder = Folder::provided;

    std::filesystem::path folderPath() const { return lockPath.parent_path(); }

    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // The folder: $XDG_RUNTIME_DIR (private to the user) when it is an absolute path, else the
    // folder "ulvo-<uid>" in $TMPDIR when absolute, else in /tmp. The names carry the uid and a
    // hash of the instance key: ULVO_INSTANCE_NAME when set and not empty, else the settings
    // folder (ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME or HOME, as the settings themselves resolve it).
    // A path too long for a local socket falls back to "ulvo-<uid>" in /tmp. Nothing when no
    // instance key can be found (no settings folder and no explicit name). Looks at no file.
    static std::optional<InstanceAddress> resolve(const EnvironmentLookup& environment, uid_t uid);
    // The same from the process's own environment and user.
    static std::optional<InstanceAddress> forThisProcess();
};

} // namespace ulvo
