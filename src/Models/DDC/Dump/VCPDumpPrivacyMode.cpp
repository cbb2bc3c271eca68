/*
 * Maps each privacy mode to its JSON text and back through a single compile-time table that serves
 * both directions.
 */
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto vCPDumpPrivacyModeRawValues = rawValueTable<VCPDumpPrivacyMode>({
    {VCPDumpPrivacyMode::privacyRedacted, "privacyRedacted"},
    {VCPDumpPrivacyMode::hardwareDetails, "hardwareDetails"},
});
// Reading back needs one mode per text; a repeated text fails the build.
static_assert(vCPDumpPrivacyModeRawValues.hasDistinctRawValues());

std::string rawValue(VCPDumpPrivacyMode mode) {
    return std::string(vCPDumpPrivacyModeRawValues.rawValue(mode));
}

template <>
std::optional<VCPDumpPrivacyMode> fromRawValue<VCPDumpPrivacyMode>(std::string_view rawValue) {
    return vCPDumpPrivacyModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
