#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayColorProfile.h"
#include "Models/DisplayID.h"
#include "Models/RawValue.h"

namespace ulvo {

// Every colour profile of one display as last read, with its availability and the profile in use.
struct DisplayColorProfileState {
    enum class Availability {
        available,
        unavailable,
    };

    DisplayID displayID = 0;
    // The display's UUID as the profile registry addresses it.
    std::optional<std::string> displayUUID;
    Availability availability = Availability::unavailable;
    // Current first, then default, then factory, then the others by name.
    std::vector<DisplayColorProfile> profiles;
    std::optional<std::string> currentProfileID;
    // Why the state is unavailable; none when available.
    std::optional<std::string> message;
    // The registry was read and lists no profile for the display: none is set, which is how a
    // display starts out on Linux. Nothing failed, but there is nothing to choose from either, so
    // the state is unavailable and `message` says that no profile is set and what one would do.
    bool noProfileSet = false;

    // The state of a display whose registry lists `profiles` (in any order). An empty list makes
    // the unavailable state of a display without a profile (`noProfileSet`).
    static DisplayColorProfileState available(DisplayID displayID, std::optional<std::string> displayUUID,
                                              std::vector<DisplayColorProfile> profiles);

    // What `message` says when no profile is set (Korean source text).
    static const char* noProfileSetMessage();

    // The profile whose id is `currentProfileID`, else the first one flagged current, else none.
    std::optional<DisplayColorProfile> currentProfile() const;

    bool operator==(const DisplayColorProfileState&) const = default;
};

std::string rawValue(DisplayColorProfileState::Availability availability);
template <>
std::optional<DisplayColorProfileState::Availability> fromRawValue<DisplayColorProfileState::Availability>(
    std::string_view rawValue);

} // namespace ulvo
