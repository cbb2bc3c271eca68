/*
 * Converts a dump entry status to its text and back, both directions resting on the one switch.
 */
#include "Services/DDC/Dump/UlvoVCPDumpEntryStatus.h"

namespace ulvo {

std::string rawValue(UlvoVCPDumpEntryStatus status)
{
    switch (status) {
    case UlvoVCPDumpEntryStatus::supported:
        return "supported";
    case UlvoVCPDumpEntryStatus::unsupported:
        return "unsupported";
    case UlvoVCPDumpEntryStatus::failed:
        return "failed";
    }
    return "failed";
}

template <>
std::optional<UlvoVCPDumpEntryStatus> fromRawValue<UlvoVCPDumpEntryStatus>(std::string_view rawValue)
{
    // The match is exact, so "Supported" gives nullopt. A new status must be listed here too, or
    // its text cannot be read back.
    for (const auto status :
         {UlvoVCPDumpEntryStatus::supported, UlvoVCPDumpEntryStatus::unsupported, UlvoVCPDumpEntryStatus::failed}) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
