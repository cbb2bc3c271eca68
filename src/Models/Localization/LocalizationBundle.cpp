/*
 * Normalizes a path by its text alone, without reading the disk.
 */
#include "Models/Localization/LocalizationBundle.h"

#include <filesystem>

namespace ulvo {

std::string standardizedPath(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    // The size check keeps the root "/" from becoming empty.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

} // namespace ulvo
