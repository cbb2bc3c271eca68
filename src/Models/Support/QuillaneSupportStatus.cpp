/*
 * Holds the raw texts of the support statuses in one table, read in both directions by the two
 * functions below it.
 */
#include "Models/Support/QuillaneSupportStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSupportStatusRawValues = rawValueTable<QuillaneSupportStatus>(
    {
        {QuillaneSupportStatus::available, "available"},
        {QuillaneSupportStatus::needsCheck, "needsCheck"},
        {QuillaneSupportStatus::checking, "checking"},
        {QuillaneSupportStatus::limited, "limited"},
        {QuillaneSupportStatus::unavailable, "unavailable"},
        {QuillaneSupportStatus::explicitAdvanced, "explicitAdvanced"},
        {QuillaneSupportStatus::informational, "informational"},
    },
    QuillaneSupportStatus::informational);
// Checked while compiling against the header's case array, so the two lists must be changed
// together.
static_assert(quillaneSupportStatusRawValues.listsExactly(quillaneSupportStatusAllCases));

std::string rawValue(QuillaneSupportStatus status) {
    return std::string(quillaneSupportStatusRawValues.rawValue(status));
}

template <>
std::optional<QuillaneSupportStatus> fromRawValue<QuillaneSupportStatus>(std::string_view rawValue) {
    // The result is optional, so a caller has to decide what to do with text that names no status.
    return quillaneSupportStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
