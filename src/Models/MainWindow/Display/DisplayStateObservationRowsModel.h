#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Support/DisplayStateObservation.h"

namespace ulvo {

// The two read-only rows under the colour profile section: the colour space the system reports
// and how fresh the profile information is. Texts are final (in the interface language).
struct DisplayStateObservationRowsModel {
    std::string colorSpaceValue;
    std::string freshnessLabel;
    // Only when the profile information is not known to be current.
    std::optional<std::string> freshnessAdvice;

    // None (the rows are absent) without an observation.
    static std::optional<DisplayStateObservationRowsModel> make(
        const std::optional<DisplayStateObservation>& observation, Language language);

    bool operator==(const DisplayStateObservationRowsModel&) const = default;
};

} // namespace ulvo
