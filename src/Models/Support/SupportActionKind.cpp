#include "Models/Support/SupportActionKind.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSupportActionKindRawValues = rawValueTable<SupportActionKind>(
    {
        {SupportActionKind::probeDDC, "probeDDC"},
        {SupportActionKind::openHardwareSection, "openHardwareSection"},
        {SupportActionKind::openSettingsDiagnostics, "openSettingsDiagnostics"},
        {SupportActionKind::readOnlyChecklist, "readOnlyChecklist"},
    },
    SupportActionKind::readOnlyChecklist);
static_assert(quillaneSupportActionKindRawValues.listsExactly(quillaneSupportActionKindAllCases));

std::string rawValue(SupportActionKind kind) {
    return std::string(quillaneSupportActionKindRawValues.rawValue(kind));
}

template <>
std::optional<SupportActionKind> fromRawValue<SupportActionKind>(std::string_view rawValue) {
    return quillaneSupportActionKindRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
