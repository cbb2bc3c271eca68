#pragma once

#include <optional>
#include <string>

#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Models/Support/DisplayProfileFreshness.h"

namespace ulvo {

// What the display page shows about a display's current mode, colour space and how fresh its
// colour-profile information is.
struct DisplayStateObservation {
    DisplayID displayID = 0;
    std::optional<std::string> currentModeLabel;
    // The colour-space name read for the display.
    std::optional<std::string> colorSpaceName;
    DisplayProfileFreshness profileFreshness = DisplayProfileFreshness::notRead;
    std::optional<std::string> currentProfileName;

    // The observation of `display` from what the store holds for it: the colour-space name it
    // read, the last colour-profile state (none when never read) and whether the system has
    // announced a profile change for the display since that state was read.
    static DisplayStateObservation observe(const DisplaySnapshot& display,
                                           const std::optional<std::string>& colorSpaceName,
                                           const std::optional<DisplayColorProfileState>& profileState,
                                           bool externalProfileChanged);

    // The colour-space name when it is present and not empty, else "색공간을 읽지 못함" /
    // "Color space not read" (English for English, Korean otherwise).
    std::string colorSpaceText(Language language) const;

    // Nothing for a profile that was read; for a display without a profile, what setting one would
    // do; otherwise what the user can do about it, in
    // `language` (English for English, Korean otherwise).
    std::optional<std::string> freshnessAdvice(Language language) const;

    bool operator==(const DisplayStateObservation&) const = default;
};

} // namespace ulvo
