/*
 * Translates the targets of a safe-automation action between enumerators and raw values, and
 * supplies the wording for choosers and for rejected input. Both directions read the same table,
 * so they cannot drift apart.
 */
#include "Models/Automation/SafeAutomationIntentTarget.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto safeAutomationIntentTargetRawValues = rawValueTable<SafeAutomationIntentTarget>({
    {SafeAutomationIntentTarget::allVisible, "allVisible"},
    {SafeAutomationIntentTarget::display, "display"},
});
// Ties the table to the list of cases at compile time; extending one without the other does not
// build.
static_assert(safeAutomationIntentTargetRawValues.listsExactly(safeAutomationIntentTargetAllCases));

std::string rawValue(SafeAutomationIntentTarget target) {
    return std::string(safeAutomationIntentTargetRawValues.rawValue(target));
}

template <>
std::optional<SafeAutomationIntentTarget> fromRawValue<SafeAutomationIntentTarget>(std::string_view rawValue) {
    return safeAutomationIntentTargetRawValues.fromRawValue(rawValue);
}

std::string_view displayRepresentation(SafeAutomationIntentTarget target) {
    switch (target) {
    case SafeAutomationIntentTarget::allVisible: return "All visible displays";
    case SafeAutomationIntentTarget::display: return "One display selector";
    }
    // Covers a value that matches no enumerator, so the function returns a text on every path.
    return "One display selector";
}

std::string unknownSafeAutomationIntentTargetText(std::string_view rawValue) {
    std::string text = "Unknown target \"" + std::string(rawValue) + "\". Use ";
    bool first = true;
    for (const auto target : safeAutomationIntentTargetAllCases) {
        // The separator goes before each entry but the first, giving "allVisible" (...) or
        // "display" (...) without a trailing "or". The function is called as ulvo::rawValue
        // because the parameter has the same name.
        if (!first) text += " or ";
        first = false;
        text += "\"" + ulvo::rawValue(target) + "\" (" + std::string(displayRepresentation(target)) + ")";
    }
    return text + ".";
}

} // namespace ulvo
