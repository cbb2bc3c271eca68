#pragma once

#include <variant>

#include "Models/Automation/AutomationURLDispatch.h"

namespace ulvo {

// What the coordinator makes of a received URL: a command to carry out, or a repeat to ignore.
struct AutomationURLDispatchResult {
    struct Duplicate {
        bool operator==(const Duplicate&) const = default;
    };

    std::variant<AutomationURLDispatch, Duplicate> value;

    bool operator==(const AutomationURLDispatchResult&) const = default;
};

} // namespace ulvo
