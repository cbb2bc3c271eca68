#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Decides which display is selected after the display list changed.
struct DisplaySelectionRestorer {
    struct Result {
        std::optional<DisplayID> selectedDisplayID;
        // Whether the store should remember the new selection as the user's saved selection.
        bool shouldPersistSelection = false;

        bool operator==(const Result&) const = default;
    };

    // The current selection while its display is still there; else the first display whose identity
    // is the saved one; else the first main display, or the first display. Only that last fallback
    // is remembered, and only when no saved identity was given: a saved display that is merely
    // disconnected must not be forgotten.
    static Result restore(std::optional<DisplayID> currentSelectedDisplayID,
                          const std::vector<DisplaySnapshot>& displays,
                          const std::optional<std::string>& savedIdentityRawValue);
};

} // namespace ulvo
