#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ulvo::platform {

// The description ("desc" tag) of an ICC profile, as UTF-8: from a version 2
// text description or a version 4 multi-localized text (the first record in
// English when there is one, else the first record). Nothing when the bytes
// are not a well-formed profile or carry no description.
std::optional<std::string> iccProfileDescription(std::string_view profileBytes);

// The same for a profile file; nothing when the file cannot be read. Files
// larger than maximumIccProfileFileSize are not read.
std::optional<std::string> iccProfileFileDescription(const std::filesystem::path& path);

inline constexpr std::uintmax_t maximumIccProfileFileSize = 16u * 1024u * 1024u;

} // namespace ulvo::platform
