#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneStatusMarker.h"

namespace ulvo {

// What the display page tells the user when a monitor does not answer monitor-control requests:
// that it is not an error, what still works and three things to try.
struct QuillaneUnverifiedCapabilityGuidance {
    std::string title;
    std::string explanation;
    std::string availableCaption;
    std::vector<std::string> steps;
    QuillaneStatusMarker marker = QuillaneStatusMarker::unsupported;
    std::string recheckTitle;
    std::string detailTitle;

    // Nothing for a monitor that answers; otherwise the guidance in `language` (English for
    // English, Korean otherwise).
    static std::optional<QuillaneUnverifiedCapabilityGuidance> resolve(bool respondsToMonitorControls,
                                                                       QuillaneLanguage language);

    bool operator==(const QuillaneUnverifiedCapabilityGuidance&) const = default;
};

} // namespace ulvo
