#include "Models/Automation/AutomationURLCoordinator.h"

#include <chrono>

#include "Models/Automation/AutomationURLParser.h"

namespace ulvo {

std::variant<AutomationURLDispatchResult, AutomationURLError> AutomationURLCoordinator::dispatch(
    std::string_view url, MonotonicInstant now) const {
    if (lastSignature && *lastSignature == url && lastHandledAt) {
        const double elapsed = std::chrono::duration<double>(now - *lastHandledAt).count();
        if (elapsed < duplicateSuppressionWindow) {
            return AutomationURLDispatchResult{AutomationURLDispatchResult::Duplicate{}};
        }
    }
    auto parsed = AutomationURLParser::command(url);
    if (auto* error = std::get_if<AutomationURLError>(&parsed)) return std::move(*error);
    return AutomationURLDispatchResult{
        AutomationURLDispatch{std::get<AutomationCommand>(std::move(parsed)), std::string(url), now}};
}

void AutomationURLCoordinator::recordHandled(const AutomationURLDispatch& dispatch) {
    lastSignature = dispatch.signature;
    lastHandledAt = dispatch.handledAt;
}

} // namespace ulvo
