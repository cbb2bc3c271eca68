#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// How the last capability probe of a display ended.
enum class DDCReliabilityProbeStatus {
    notRun,
    pending,
    succeeded,
    failed,
    timedOut,
    superseded,
    unknown,
};

inline constexpr std::array<DDCReliabilityProbeStatus, 7> ddcReliabilityProbeStatusAllCases{
    DDCReliabilityProbeStatus::notRun,  DDCReliabilityProbeStatus::pending,  DDCReliabilityProbeStatus::succeeded,
    DDCReliabilityProbeStatus::failed,  DDCReliabilityProbeStatus::timedOut, DDCReliabilityProbeStatus::superseded,
    DDCReliabilityProbeStatus::unknown,
};

std::string rawValue(DDCReliabilityProbeStatus status);
template <>
std::optional<DDCReliabilityProbeStatus> fromRawValue<DDCReliabilityProbeStatus>(std::string_view rawValue);

// The status's own label: English for English, Korean for every other language.
std::string displayLabel(DDCReliabilityProbeStatus status, Language language);

} // namespace ulvo
