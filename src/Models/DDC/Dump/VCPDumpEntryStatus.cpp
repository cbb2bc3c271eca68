/*
 * Maps each dump status to its JSON text and back through one compile-time table, so writing and
 * reading use the same spellings.
 */
#include "Models/DDC/Dump/VCPDumpEntryStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto vCPDumpEntryStatusRawValues = rawValueTable<VCPDumpEntryStatus>(
    {
        {VCPDumpEntryStatus::supported, "supported"},
        {VCPDumpEntryStatus::unsupported, "unsupported"},
        {VCPDumpEntryStatus::failed, "failed"},
    },
    VCPDumpEntryStatus::failed);
// Two statuses sharing a text could not be told apart when read back, so a duplicate stops the
// build.
static_assert(vCPDumpEntryStatusRawValues.hasDistinctRawValues());

std::string rawValue(VCPDumpEntryStatus status) {
    return std::string(vCPDumpEntryStatusRawValues.rawValue(status));
}

template <>
std::optional<VCPDumpEntryStatus> fromRawValue<VCPDumpEntryStatus>(std::string_view rawValue) {
    return vCPDumpEntryStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
