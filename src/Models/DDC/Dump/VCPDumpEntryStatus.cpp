#include "Models/DDC/Dump/VCPDumpEntryStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ulvoVCPDumpEntryStatusRawValues = rawValueTable<VCPDumpEntryStatus>(
    {
        {VCPDumpEntryStatus::supported, "supported"},
        {VCPDumpEntryStatus::unsupported, "unsupported"},
        {VCPDumpEntryStatus::failed, "failed"},
    },
    VCPDumpEntryStatus::failed);
static_assert(ulvoVCPDumpEntryStatusRawValues.hasDistinctRawValues());

std::string rawValue(VCPDumpEntryStatus status) {
    return std::string(ulvoVCPDumpEntryStatusRawValues.rawValue(status));
}

template <>
std::optional<VCPDumpEntryStatus> fromRawValue<VCPDumpEntryStatus>(std::string_view rawValue) {
    return ulvoVCPDumpEntryStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
