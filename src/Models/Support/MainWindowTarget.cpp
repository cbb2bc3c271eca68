/*
 * Converts main window sections to their raw texts and back through one compile-time table, so
 * that the text written into a request and the text read from it can't drift apart.
 */
#include "Models/Support/MainWindowTarget.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// A text changed here changes both directions at once, so a request that still carries the old
// spelling no longer names a section.
constexpr auto mainWindowTargetRawValues = rawValueTable<MainWindowTarget>(
    {
        {MainWindowTarget::adjustEssentials, "adjustEssentials"},
        {MainWindowTarget::adjustColorFineTuning, "adjustColorFineTuning"},
        {MainWindowTarget::modesPresets, "modesPresets"},
        {MainWindowTarget::modesWorkModes, "modesWorkModes"},
        {MainWindowTarget::modesDisplayGroups, "modesDisplayGroups"},
        {MainWindowTarget::displayMonitorControls, "displayMonitorControls"},
        {MainWindowTarget::displayColorProfile, "displayColorProfile"},
        {MainWindowTarget::displayResolution, "displayResolution"},
        {MainWindowTarget::supportLiveHealth, "supportLiveHealth"},
        {MainWindowTarget::supportRecovery, "supportRecovery"},
    },
    MainWindowTarget::supportLiveHealth);
// Compares the table with the header's case array while compiling; a new section goes into the
// enum, that array and this table together.
static_assert(mainWindowTargetRawValues.listsExactly(mainWindowTargetAllCases));

std::string rawValue(MainWindowTarget target) {
    return std::string(mainWindowTargetRawValues.rawValue(target));
}

template <>
std::optional<MainWindowTarget> fromRawValue<MainWindowTarget>(std::string_view rawValue) {
    return mainWindowTargetRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
