#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/Support/StatusMarker.h"
#include "Platform/AccessProblem.h"

namespace ulvo {

// What the display page tells the user when a monitor does not answer monitor-control requests:
// that it is not an error, what still works and three things to try. When the request never
// reached the monitor because this computer keeps the user from its bus, it says so instead: which
// file and why, and the commands that open the way.
struct UnverifiedCapabilityGuidance {
    std::string title;
    std::string explanation;
    std::string availableCaption;
    std::vector<std::string> steps;
    StatusMarker marker = StatusMarker::unsupported;
    std::string recheckTitle;
    std::string detailTitle;

    // Nothing for a monitor that answers; otherwise the guidance in `language` (English for
    // English, Korean otherwise): about `accessProblem` when the check failed for it (then never
    // "not an error"), else, for a built-in panel (`isBuiltin`), about the backlight the kernel
    // does not offer, else about the monitor's silence. It says that the Adjust tab still changes
    // the screen's colour only where it can (`softwareColorAvailable`).
    static std::optional<UnverifiedCapabilityGuidance> resolve(
        bool respondsToMonitorControls, Language language,
        const std::optional<platform::AccessProblem>& accessProblem = std::nullopt, bool isBuiltin = false,
        bool softwareColorAvailable = true);

    bool operator==(const UnverifiedCapabilityGuidance&) const = default;
};

} // namespace ulvo
