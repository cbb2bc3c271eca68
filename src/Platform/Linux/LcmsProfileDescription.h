#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ulvo::platform {

// The description of the ICC profile in a file, read with Little CMS, as
// UTF-8 (the English text when the profile has several). Nothing when the
// file cannot be opened as a profile, is larger than
// maximumIccProfileFileSize, or has no description; an empty description is
// returned as it is.
std::optional<std::string> lcmsProfileDescription(const std::filesystem::path& path);

} // namespace ulvo::platform
