#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace ulvo::platform {

// Reads at most `maximumBytes` of the file at `path`, whatever the file is: a pipe or an endless
// device is never read without bound, and a named pipe without a writer reads as empty rather
// than waiting for one. Gives the bytes read, or the errno of the failure.
std::variant<std::string, int> readFileBounded(const std::filesystem::path& path, std::size_t maximumBytes);

} // namespace ulvo::platform
