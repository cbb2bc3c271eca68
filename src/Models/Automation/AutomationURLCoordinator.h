#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/MonotonicTime.h"
#include "Models/Automation/AutomationURLDispatchResult.h"
#include "Models/Automation/AutomationURLError.h"
#include "Models/Automation/ParsedAutomationURL.h"

namespace ulvo {

// Keeps one URL from being carried out twice when the system delivers it twice in quick
// succession. Owned by the store and used on the main thread only; nothing of it is saved.
//
// Only a recorded dispatch suppresses repeats: the store records a URL that was carried out or
// changed at least one display, so a refused or failed request may simply be sent again.
struct AutomationURLCoordinator {
    std::optional<std::string> lastSignature;
    std::optional<MonotonicInstant> lastHandledAt;
    double duplicateSuppressionWindow = 0.5;

    // `duplicate` when `url` equals the last recorded one and `now` is less than the window
    // after it (an earlier `now` counts as within); otherwise the parsed command, or the parse
    // error. Changes nothing.
    std::variant<AutomationURLDispatchResult, AutomationURLError> dispatch(const ParsedAutomationURL& url,
                                                                           MonotonicInstant now) const;
    // The same for a URL not read yet.
    std::variant<AutomationURLDispatchResult, AutomationURLError> dispatch(std::string_view url,
                                                                           MonotonicInstant now) const;
    // Remembers the dispatch for the duplicate test.
    void recordHandled(const AutomationURLDispatch& dispatch);

    bool operator==(const AutomationURLCoordinator&) const = default;
};

} // namespace ulvo
