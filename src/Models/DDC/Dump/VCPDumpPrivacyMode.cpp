#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ulvoVCPDumpPrivacyModeRawValues = rawValueTable<VCPDumpPrivacyMode>({
    {VCPDumpPrivacyMode::privacyRedacted, "privacyRedacted"},
    {VCPDumpPrivacyMode::hardwareDetails, "hardwareDetails"},
});
static_assert(ulvoVCPDumpPrivacyModeRawValues.hasDistinctRawValues());

std::string rawValue(VCPDumpPrivacyMode mode) {
    return std::string(ulvoVCPDumpPrivacyModeRawValues.rawValue(mode));
}

template <>
std::optional<VCPDumpPrivacyMode> fromRawValue<VCPDumpPrivacyMode>(std::string_view rawValue) {
    return ulvoVCPDumpPrivacyModeRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
