#pragma once

#include <filesystem>
#include <optional>

namespace ulvo::platform {

// The user's application data folder: $XDG_DATA_HOME, else ~/.local/share.
// Nothing when neither gives an absolute path. The folder may not exist yet.
std::optional<std::filesystem::path> applicationSupportDirectory();

// The folder for temporary files: $TMPDIR when it is an absolute path, else /tmp.
std::filesystem::path temporaryDirectory();

// A temporary folder that belongs to this user alone, for lock files that every process of the
// user must find and no other user may hold: $TMPDIR when it is an absolute path (the user's own
// choice), else $XDG_RUNTIME_DIR when it is one, else "ulvo-<uid>" below `sharedRoot`, created
// with mode 0700 when missing. A folder there that is not ours is still returned: locks in it
// then fail to open or to be taken, which makes saves fail with a message rather than wait or
// write somewhere else.
std::filesystem::path userTemporaryDirectory(const std::filesystem::path& sharedRoot = "/tmp");

} // namespace ulvo::platform
