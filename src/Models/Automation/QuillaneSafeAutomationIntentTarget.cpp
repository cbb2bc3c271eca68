/*
 * Maps the shortcut targets to and from their raw values and gives their English texts. One table
 * serves both directions, and the message for an unknown value is built from the list of cases, so
 * it follows that list.
 */
#include "Models/Automation/QuillaneSafeAutomationIntentTarget.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto safeAutomationIntentTargetRawValues = rawValueTable<QuillaneSafeAutomationIntentTarget>({
    {QuillaneSafeAutomationIntentTarget::allVisible, "allVisible"},
    {QuillaneSafeAutomationIntentTarget::display, "display"},
});
// Compilation stops if the table and the list of cases disagree, so a new case has to be entered
// in both.
static_assert(safeAutomationIntentTargetRawValues.listsExactly(quillaneSafeAutomationIntentTargetAllCases));

std::string rawValue(QuillaneSafeAutomationIntentTarget target) {
    return std::string(safeAutomationIntentTargetRawValues.rawValue(target));
}

template <>
std::optional<QuillaneSafeAutomationIntentTarget> fromRawValue<QuillaneSafeAutomationIntentTarget>(
    std::string_view rawValue) {
    return safeAutomationIntentTargetRawValues.fromRawValue(rawValue);
}

std::string_view displayRepresentation(QuillaneSafeAutomationIntentTarget target) {
    switch (target) {
    case QuillaneSafeAutomationIntentTarget::allVisible: return "All visible displays";
    case QuillaneSafeAutomationIntentTarget::display: return "One display selector";
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast.
    return "One display selector";
}

std::string unknownSafeAutomationIntentTargetText(std::string_view rawValue) {
    std::string text = "Unknown target \"" + std::string(rawValue) + "\". Use ";
    bool first = true;
    for (const auto target : quillaneSafeAutomationIntentTargetAllCases) {
        if (!first) text += " or ";
        first = false;
        // The qualification is needed because the parameter rawValue hides the function. For "x"
        // the finished text is: Unknown target "x". Use "allVisible" (All visible displays) or
        // "display" (One display selector).
        text += "\"" + ulvo::rawValue(target) + "\" (" + std::string(displayRepresentation(target)) + ")";
    }
    return text + ".";
}

} // namespace ulvo
