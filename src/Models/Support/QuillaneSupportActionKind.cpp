/*
 * Maps the kinds of support action to raw texts and back; QuillaneSupportAction uses the same text
 * as its id.
 */
#include "Models/Support/QuillaneSupportActionKind.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// Changing a text here therefore also changes the list identity of the actions of that kind.
constexpr auto quillaneSupportActionKindRawValues = rawValueTable<QuillaneSupportActionKind>(
    {
        {QuillaneSupportActionKind::probeDDC, "probeDDC"},
        {QuillaneSupportActionKind::openHardwareSection, "openHardwareSection"},
        {QuillaneSupportActionKind::openSettingsDiagnostics, "openSettingsDiagnostics"},
        {QuillaneSupportActionKind::readOnlyChecklist, "readOnlyChecklist"},
    },
    QuillaneSupportActionKind::readOnlyChecklist);
// A kind added to the header's case array but not to this table stops the build here.
static_assert(quillaneSupportActionKindRawValues.listsExactly(quillaneSupportActionKindAllCases));

std::string rawValue(QuillaneSupportActionKind kind) {
    return std::string(quillaneSupportActionKindRawValues.rawValue(kind));
}

template <>
std::optional<QuillaneSupportActionKind> fromRawValue<QuillaneSupportActionKind>(std::string_view rawValue) {
    return quillaneSupportActionKindRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
