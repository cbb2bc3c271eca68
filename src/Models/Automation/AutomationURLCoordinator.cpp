/*
 * Decides whether a received URL goes on to be carried out or is a quick repeat of the last
 * recorded one. dispatch only compares, so a caller must hand its result to recordHandled before a
 * repeat can be recognised.
 */
#include "Models/Automation/AutomationURLCoordinator.h"

#include <chrono>

#include "Models/Automation/AutomationURLParser.h"

namespace ulvo {

std::variant<AutomationURLDispatchResult, AutomationURLError> AutomationURLCoordinator::dispatch(
    const ParsedAutomationURL& url, MonotonicInstant now) const {
    if (lastSignature && *lastSignature == url.text && lastHandledAt) {
        const double elapsed = std::chrono::duration<double>(now - *lastHandledAt).count();
        // With a window of 0.5, a repeat after 0.3 seconds is a duplicate and one after exactly
        // 0.5 is not.
        if (elapsed < duplicateSuppressionWindow) {
            return AutomationURLDispatchResult{AutomationURLDispatchResult::Duplicate{}};
        }
    }
    if (const auto* error = std::get_if<AutomationURLError>(&url.command)) return *error;
    return AutomationURLDispatchResult{AutomationURLDispatch{std::get<AutomationCommand>(url.command), url.text, now}};
}

std::variant<AutomationURLDispatchResult, AutomationURLError> AutomationURLCoordinator::dispatch(
    std::string_view url, MonotonicInstant now) const {
    return dispatch(AutomationURLParser::parse(std::string(url)), now);
}

void AutomationURLCoordinator::recordHandled(const AutomationURLDispatch& dispatch) {
    lastSignature = dispatch.signature;
    // This is the time of dispatch, not of recording, so the time spent carrying out the command
    // counts towards the window.
    lastHandledAt = dispatch.handledAt;
}

} // namespace ulvo
