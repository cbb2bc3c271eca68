/*
 * Turns a received URL into a dispatch or an error while holding back quick repeats. The dispatch
 * method only reads the remembered URL and time; a repeat is recognised only after recordHandled
 * has been given the earlier dispatch.
 */
#include "Models/Automation/QuillaneAutomationURLCoordinator.h"

#include <chrono>

#include "Models/Automation/QuillaneAutomationURLParser.h"

namespace ulvo {

std::variant<QuillaneAutomationURLDispatchResult, QuillaneAutomationURLError> QuillaneAutomationURLCoordinator::
    dispatch(std::string_view url, MonotonicInstant now) const {
    if (lastSignature && *lastSignature == url && lastHandledAt) {
        const double elapsed = std::chrono::duration<double>(now - *lastHandledAt).count();
        // The comparison is strict: a repeat arriving exactly when the window ends is parsed as a
        // new request.
        if (elapsed < duplicateSuppressionWindow) {
            return QuillaneAutomationURLDispatchResult{QuillaneAutomationURLDispatchResult::Duplicate{}};
        }
    }
    auto parsed = QuillaneAutomationURLParser::command(url);
    if (auto* error = std::get_if<QuillaneAutomationURLError>(&parsed)) return std::move(*error);
    return QuillaneAutomationURLDispatchResult{
        QuillaneAutomationURLDispatch{std::get<QuillaneAutomationCommand>(std::move(parsed)), std::string(url), now}};
}

void QuillaneAutomationURLCoordinator::recordHandled(const QuillaneAutomationURLDispatch& dispatch) {
    lastSignature = dispatch.signature;
    lastHandledAt = dispatch.handledAt;
}

} // namespace ulvo
