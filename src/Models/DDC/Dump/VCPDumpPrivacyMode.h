#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How much of the monitor a VCP dump report may reveal.
enum class VCPDumpPrivacyMode {
    // No display name or number, no raw values: only which codes answered.
    privacyRedacted,
    // The display's name and number, and every value read.
    hardwareDetails,
};

std::string rawValue(VCPDumpPrivacyMode mode);
template <>
std::optional<VCPDumpPrivacyMode> fromRawValue<VCPDumpPrivacyMode>(std::string_view rawValue);

} // namespace ulvo
