/*
 * Converts support action kinds to and from text through one compile-time table. SupportAction::id
 * uses the text as a button's identity in a list, so two kinds must not share a name.
 */
#include "Models/Support/SupportActionKind.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto supportActionKindRawValues = rawValueTable<SupportActionKind>(
    {
        {SupportActionKind::probeDDC, "probeDDC"},
        {SupportActionKind::openHardwareSection, "openHardwareSection"},
        {SupportActionKind::openSettingsDiagnostics, "openSettingsDiagnostics"},
        {SupportActionKind::readOnlyChecklist, "readOnlyChecklist"},
    },
    SupportActionKind::readOnlyChecklist);
// Fails the build if a kind is in the case list but not in the table, or the reverse.
static_assert(supportActionKindRawValues.listsExactly(supportActionKindAllCases));

std::string rawValue(SupportActionKind kind) {
    return std::string(supportActionKindRawValues.rawValue(kind));
}

template <>
std::optional<SupportActionKind> fromRawValue<SupportActionKind>(std::string_view rawValue) {
    return supportActionKindRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
