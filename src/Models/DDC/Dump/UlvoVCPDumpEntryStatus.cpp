/*
 * Converts the status of a dump entry to and from the raw text that the entry's JSON stores under
 * "status", using one compile-time table.
 */
#include "Models/DDC/Dump/UlvoVCPDumpEntryStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ulvoVCPDumpEntryStatusRawValues = rawValueTable<UlvoVCPDumpEntryStatus>(
    {
        {UlvoVCPDumpEntryStatus::supported, "supported"},
        {UlvoVCPDumpEntryStatus::unsupported, "unsupported"},
        {UlvoVCPDumpEntryStatus::failed, "failed"},
    },
    UlvoVCPDumpEntryStatus::failed);
// Two statuses sharing a text could not be told apart when read back. No list of cases is compared
// here, so add a new status to the table by hand.
static_assert(ulvoVCPDumpEntryStatusRawValues.hasDistinctRawValues());

std::string rawValue(UlvoVCPDumpEntryStatus status) {
    return std::string(ulvoVCPDumpEntryStatusRawValues.rawValue(status));
}

template <>
std::optional<UlvoVCPDumpEntryStatus> fromRawValue<UlvoVCPDumpEntryStatus>(std::string_view rawValue) {
    return ulvoVCPDumpEntryStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
