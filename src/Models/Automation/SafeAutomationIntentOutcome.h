#pragma once

#include <string>

namespace ulvo {

// What one run of a safe-automation action got back from the store.
struct SafeAutomationIntentOutcome {
    // Every target display was written.
    bool succeeded = false;
    // At least one display was written and its adjustment saved.
    bool didChangeDisplays = false;
    // The store's status message afterwards (or why the store could not be asked).
    std::string message;

    bool operator==(const SafeAutomationIntentOutcome&) const = default;
};

} // namespace ulvo
