#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulvo {

// One ICC profile registered for a display, as the profile registry reports it.
struct DisplayColorProfile {
    // The registry's identifier of the entry.
    std::string id;
    // The profile's description; may be empty or blank.
    std::string name;
    std::optional<std::string> modeDescription;
    // The profile's ICC file; without it the profile cannot be made the default.
    std::optional<std::filesystem::path> url;
    bool isCurrent = false;
    bool isDefault = false;
    bool isFactory = false;

    // The trimmed name; else the mode description as stored when it is not blank; else
    // "색상 프로파일 " followed by the id.
    std::string displayName() const;

    // "현재 사용 중", "기본값", "공장 제공" for the flags that are set, in that order (Korean
    // source texts; the display page translates them).
    std::vector<std::string> statusBadges() const;

    bool operator==(const DisplayColorProfile&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayColorProfile> {
    std::size_t operator()(const ulvo::DisplayColorProfile& profile) const noexcept;
};
