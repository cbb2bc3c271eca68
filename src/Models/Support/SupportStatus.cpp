#include "Models/Support/SupportStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSupportStatusRawValues = rawValueTable<SupportStatus>(
    {
        {SupportStatus::available, "available"},
        {SupportStatus::needsCheck, "needsCheck"},
        {SupportStatus::checking, "checking"},
        {SupportStatus::limited, "limited"},
        {SupportStatus::unavailable, "unavailable"},
        {SupportStatus::explicitAdvanced, "explicitAdvanced"},
        {SupportStatus::informational, "informational"},
    },
    SupportStatus::informational);
static_assert(quillaneSupportStatusRawValues.listsExactly(quillaneSupportStatusAllCases));

std::string rawValue(SupportStatus status) {
    return std::string(quillaneSupportStatusRawValues.rawValue(status));
}

template <>
std::optional<SupportStatus> fromRawValue<SupportStatus>(std::string_view rawValue) {
    return quillaneSupportStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
