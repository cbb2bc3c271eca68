#include "Models/SettingsImport/SettingsImportMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSettingsImportModeRawValues = rawValueTable<SettingsImportMode>({
    {SettingsImportMode::fullWithDisplayMapping, "fullWithDisplayMapping"},
    {SettingsImportMode::globalOnly, "globalOnly"},
});
static_assert(quillaneSettingsImportModeRawValues.listsExactly(quillaneSettingsImportModeAllCases));

std::string rawValue(SettingsImportMode mode) {
    return std::string(quillaneSettingsImportModeRawValues.rawValue(mode));
}

template <>
std::optional<SettingsImportMode> fromRawValue<SettingsImportMode>(std::string_view rawValue) {
    return quillaneSettingsImportModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
