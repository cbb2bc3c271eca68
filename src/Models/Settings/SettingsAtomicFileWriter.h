#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ulvo {

// Writes `bytes` to `path` so that the path holds either its old content or all of the new
// bytes, never part of them; gives the reason when it could not. The settings window's exports
// and report saves write through one of these.
using SettingsAtomicFileWriter =
    std::function<std::optional<std::string>(const std::filesystem::path& path, const std::string& bytes)>;

} // namespace ulvo
