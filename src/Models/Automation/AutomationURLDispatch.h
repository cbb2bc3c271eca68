#pragma once

#include <string>

#include "Foundation/MonotonicTime.h"
#include "Models/Automation/AutomationCommand.h"

namespace ulvo {

// A parsed automation URL ready to be carried out.
struct AutomationURLDispatch {
    AutomationCommand command;
    // The URL exactly as received: two requests are the same only when written the same.
    std::string signature;
    // When it was dispatched, on the monotonic clock, so that setting the wall clock cannot
    // make a new request look like a repeat.
    MonotonicInstant handledAt;

    bool operator==(const AutomationURLDispatch&) const = default;
};

} // namespace ulvo
