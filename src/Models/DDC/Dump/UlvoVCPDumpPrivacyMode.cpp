/*
 * Converts the privacy mode of a dump to and from its raw text, with one compile-time table for
 * both directions.
 */
#include "Models/DDC/Dump/UlvoVCPDumpPrivacyMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ulvoVCPDumpPrivacyModeRawValues = rawValueTable<UlvoVCPDumpPrivacyMode>({
    {UlvoVCPDumpPrivacyMode::privacyRedacted, "privacyRedacted"},
    {UlvoVCPDumpPrivacyMode::hardwareDetails, "hardwareDetails"},
});
// Requires the texts to differ, so that reading one back identifies a single mode; it does not
// compare the table with a list of modes.
static_assert(ulvoVCPDumpPrivacyModeRawValues.hasDistinctRawValues());

std::string rawValue(UlvoVCPDumpPrivacyMode mode) {
    return std::string(ulvoVCPDumpPrivacyModeRawValues.rawValue(mode));
}

template <>
std::optional<UlvoVCPDumpPrivacyMode> fromRawValue<UlvoVCPDumpPrivacyMode>(std::string_view rawValue) {
    return ulvoVCPDumpPrivacyModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
