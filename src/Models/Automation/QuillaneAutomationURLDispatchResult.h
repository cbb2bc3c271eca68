#pragma once

#include <variant>

#include "Models/Automation/QuillaneAutomationURLDispatch.h"

namespace ulvo {

// What the coordinator makes of a received URL: a command to carry out, or a repeat to ignore.
struct QuillaneAutomationURLDispatchResult {
    struct Duplicate {
        bool operator==(const Duplicate&) const = default;
    };

    std::variant<QuillaneAutomationURLDispatch, Duplicate> value;

    bool operator==(const QuillaneAutomationURLDispatchResult&) const = default;
};

} // namespace ulvo
