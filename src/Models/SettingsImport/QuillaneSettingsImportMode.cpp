/*
 * Converts import modes to and from their text through one compile-time table, so both directions
 * share the same spellings.
 */
#include "Models/SettingsImport/QuillaneSettingsImportMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSettingsImportModeRawValues = rawValueTable<QuillaneSettingsImportMode>({
    {QuillaneSettingsImportMode::fullWithDisplayMapping, "fullWithDisplayMapping"},
    {QuillaneSettingsImportMode::globalOnly, "globalOnly"},
});
// Stops the build when the table and the list of all cases disagree, for instance after a mode is
// added to only one of them.
static_assert(quillaneSettingsImportModeRawValues.listsExactly(quillaneSettingsImportModeAllCases));

std::string rawValue(QuillaneSettingsImportMode mode) {
    return std::string(quillaneSettingsImportModeRawValues.rawValue(mode));
}

template <>
std::optional<QuillaneSettingsImportMode> fromRawValue<QuillaneSettingsImportMode>(std::string_view rawValue) {
    return quillaneSettingsImportModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
