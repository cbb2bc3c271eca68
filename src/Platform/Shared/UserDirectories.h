#pragma once

#include <filesystem>
#include <optional>

namespace ulvo::platform {

// The user's application data folder: $XDG_DATA_HOME, else ~/.local/share.
// Nothing when neither gives an absolute path. The folder may not exist yet.
std::optional<std::filesystem::path> applicationSupportDirectory();

// The folder for temporary files: $TMPDIR when it is an absolute path, else /tmp.
std::filesystem::path temporaryDirectory();

} // namespace ulvo::platform
