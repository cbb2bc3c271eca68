#pragma once

#include <string>

namespace ulvo {

// What a safe automation did.
struct SafeAutomationResult {
    // Every target display was written.
    bool succeeded = false;
    // At least one display was written and its adjustment saved.
    bool didChangeDisplays = false;
    // The store's status message as published afterwards.
    std::string message;

    bool operator==(const SafeAutomationResult&) const = default;
};

} // namespace ulvo
