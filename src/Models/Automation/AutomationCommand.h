#pragma once

#include <string>
#include <variant>

#include "Models/Automation/AutomationTarget.h"

namespace ulvo {

// What an automation URL asks of the running application. Only the two apply commands change
// anything, and only software colour.
struct AutomationCommand {
    // Apply a saved colour preset, named by id or name (trimmed), to the target.
    struct ApplySafePreset {
        std::string presetQuery;
        AutomationTarget target;
        bool operator==(const ApplySafePreset&) const = default;
    };
    // Apply the software colour of a saved work mode, named by id or name (trimmed).
    struct ApplySafeScene {
        std::string sceneQuery;
        AutomationTarget target;
        bool operator==(const ApplySafeScene&) const = default;
    };
    // Bring the application forward; nothing is applied.
    struct Open {
        bool operator==(const Open&) const = default;
    };
    // Acknowledge a request for the diagnostic report; nothing is applied.
    struct Diagnostics {
        bool operator==(const Diagnostics&) const = default;
    };

    std::variant<ApplySafePreset, ApplySafeScene, Open, Diagnostics> value;

    bool operator==(const AutomationCommand&) const = default;
};

} // namespace ulvo
