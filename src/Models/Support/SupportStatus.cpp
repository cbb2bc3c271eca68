/*
 * Turns support statuses into their case-name strings and back through a single compile-time
 * table, so both directions share one spelling.
 */
#include "Models/Support/SupportStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto supportStatusRawValues = rawValueTable<SupportStatus>(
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
// Stops the build when the table and supportStatusAllCases differ, so a status added to one must
// be added to the other as well.
static_assert(supportStatusRawValues.listsExactly(supportStatusAllCases));

std::string rawValue(SupportStatus status) {
    return std::string(supportStatusRawValues.rawValue(status));
}

template <>
std::optional<SupportStatus> fromRawValue<SupportStatus>(std::string_view rawValue) {
    return supportStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
