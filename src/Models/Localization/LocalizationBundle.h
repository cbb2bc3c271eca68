#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulvo {

// A folder of resources that the program looks into for its string tables: the program's own
// folder or a translations folder beside it, in the package's data folder or beside a test. Paths are standardized (see `standardizedPath`).
struct LocalizationBundle {
    std::string bundlePath;
    // Where the bundle keeps its resources, when it has such a place.
    std::optional<std::string> resourcePath;
    // The program's executable, for the program's own folder.
    std::optional<std::string> executablePath;

    bool operator==(const LocalizationBundle&) const = default;
};

// `path` with "." and ".." components resolved and without a trailing separator, so that two
// spellings of one location compare equal. Symbolic links are not followed.
std::string standardizedPath(std::string_view path);

} // namespace ulvo
