#pragma once

#include <string>
#include <variant>

#include "Models/Automation/QuillaneAutomationTarget.h"

namespace ulvo {

// What an automation URL asks of the running application. Only the two apply commands change
// anything, and only software colour.
struct QuillaneAutomationCommand {
    // Apply a saved colour preset, named by id or name (trimmed), to the target.
    struct ApplySafePreset {
        std::string presetQuery;
        QuillaneAutomationTarget target;
        bool operator==(const ApplySafePreset&) const = default;
    };
    // Apply the software colour of a saved work mode, named by id or name (trimmed).
    struct ApplySafeScene {
        std::string sceneQuery;
        QuillaneAutomationTarget target;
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

    bool operator==(const QuillaneAutomationCommand&) const = default;
};

} // namespace ulvo
