/*
 * Converts import modes to and from their text form through one compile-time table, so a mode that
 * was written out reads back as the same value.
 */
#include "Models/SettingsImport/SettingsImportMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto settingsImportModeRawValues = rawValueTable<SettingsImportMode>({
    {SettingsImportMode::fullWithDisplayMapping, "fullWithDisplayMapping"},
    {SettingsImportMode::globalOnly, "globalOnly"},
});
// Stops the build when the table and the list of modes differ.
static_assert(settingsImportModeRawValues.listsExactly(settingsImportModeAllCases));

std::string rawValue(SettingsImportMode mode) {
    return std::string(settingsImportModeRawValues.rawValue(mode));
}

template <>
std::optional<SettingsImportMode> fromRawValue<SettingsImportMode>(std::string_view rawValue) {
    return settingsImportModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
