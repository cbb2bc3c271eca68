#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Language.h"

namespace ulvo {

// The status line of the colour output that follows a refresh. Only the fixed pieces are
// translated; display labels and failure texts go in as they are (already in the interface
// language), so that a display named like one of the fixed pieces keeps its name.
namespace OutputAfterRefreshStatus {

// What re-applying the saved adjustments did.
struct AutoApplyOutcome {
    int appliedCount = 0;
    // One per display whose write failed (failureText), in display order.
    std::vector<std::string> failures;
    // Displays left alone because their saved value belongs to an identity they now share.
    int lookAlikeCount = 0;
    bool correctionEnabled = true;
    // The refresh at start-up, which says "applied" rather than "reapplied".
    bool startup = false;

    bool operator==(const AutoApplyOutcome&) const = default;
};

// "<label>: <error>", the entry of one display whose tables could not be written.
std::string failureText(const std::string& label, const std::string& localizedError);

// The text after re-applying saved adjustments; nothing when nothing was written, nothing
// failed and no look-alike was left out (a refresh that changed nothing says nothing).
std::optional<std::string> autoApply(const AutoApplyOutcome& outcome, Language language);

// The text after writing neutral output while software colour is off: the failures when there
// were any, else the notice when at least one display was written, else nothing.
std::optional<std::string> disabledCorrection(int appliedCount, const std::vector<std::string>& failures,
                                              Language language);

} // namespace OutputAfterRefreshStatus
} // namespace ulvo
