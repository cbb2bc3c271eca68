/*
 * Converts a dump privacy mode to its text and back through one switch.
 */
#include "Services/DDC/Dump/UlvoVCPDumpPrivacyMode.h"

namespace ulvo {

std::string rawValue(UlvoVCPDumpPrivacyMode mode)
{
    switch (mode) {
    case UlvoVCPDumpPrivacyMode::privacyRedacted:
        return "privacyRedacted";
    case UlvoVCPDumpPrivacyMode::hardwareDetails:
        return "hardwareDetails";
    }
    // Reached only by a value outside the enumerators, which is then named as the redacted mode.
    return "privacyRedacted";
}

template <>
std::optional<UlvoVCPDumpPrivacyMode> fromRawValue<UlvoVCPDumpPrivacyMode>(std::string_view rawValue)
{
    // A mode missing from this list would be written but not read back.
    for (const auto mode : {UlvoVCPDumpPrivacyMode::privacyRedacted, UlvoVCPDumpPrivacyMode::hardwareDetails}) {
        if (ulvo::rawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
