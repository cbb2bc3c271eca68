#pragma once

#include <string>

#include "Foundation/MonotonicTime.h"
#include "Models/Automation/QuillaneAutomationCommand.h"

namespace ulvo {

// A parsed automation URL ready to be carried out.
struct QuillaneAutomationURLDispatch {
    QuillaneAutomationCommand command;
    // The URL exactly as received: two requests are the same only when written the same.
    std::string signature;
    // When it was dispatched, on the monotonic clock, so that setting the wall clock cannot
    // make a new request look like a repeat.
    MonotonicInstant handledAt;

    bool operator==(const QuillaneAutomationURLDispatch&) const = default;
};

} // namespace ulvo
