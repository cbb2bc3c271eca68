#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ulvo::platform {

// The description of the ICC profile in a file, read with Little CMS, as
// UTF-8 (the English text when the profile has several). Nothing when the
// file is not a regular file, is larger than maximumIccProfileFileSize, is
// not a profile or has no description; an empty description is returned as
// it is. The file is opened once and never waited on (a named pipe in its
// place is refused at once), and the library reads only the bytes read.
std::optional<std::string> lcmsProfileDescription(const std::filesystem::path& path);

} // namespace ulvo::platform
