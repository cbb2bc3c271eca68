#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// Whether one code of a VCP dump answered. A dump writes only `supported` and `unsupported`;
// `failed` is read back from reports.
enum class VCPDumpEntryStatus {
    supported,
    unsupported,
    failed,
};

std::string rawValue(VCPDumpEntryStatus status);
template <>
std::optional<VCPDumpEntryStatus> fromRawValue<VCPDumpEntryStatus>(std::string_view rawValue);

} // namespace ulvo
