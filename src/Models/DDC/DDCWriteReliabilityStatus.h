#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/DDC/DDCWriteResult.h"
#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// How the last direct write to a display ended.
enum class DDCWriteReliabilityStatus {
    noRecord,
    pending,
    succeeded,
    failed,
    timedOut,
    readBackMismatch,
    transportFailure,
    settling,
    superseded,
    cancelled,
    unknown,
};

inline constexpr std::array<DDCWriteReliabilityStatus, 11> ddcWriteReliabilityStatusAllCases{
    DDCWriteReliabilityStatus::noRecord,         DDCWriteReliabilityStatus::pending,
    DDCWriteReliabilityStatus::succeeded,        DDCWriteReliabilityStatus::failed,
    DDCWriteReliabilityStatus::timedOut,         DDCWriteReliabilityStatus::readBackMismatch,
    DDCWriteReliabilityStatus::transportFailure, DDCWriteReliabilityStatus::settling,
    DDCWriteReliabilityStatus::superseded,       DDCWriteReliabilityStatus::cancelled,
    DDCWriteReliabilityStatus::unknown,
};

std::string rawValue(DDCWriteReliabilityStatus status);
template <>
std::optional<DDCWriteReliabilityStatus> fromRawValue<DDCWriteReliabilityStatus>(std::string_view rawValue);

// The status's own label: English for English, Korean for every other language.
std::string displayLabel(DDCWriteReliabilityStatus status, Language language);

// The status a write result leaves: `applied` succeeded, `supersededBy` superseded, `failed` the
// status named like its failure category (`timeout` timedOut), or plain failed without one.
DDCWriteReliabilityStatus ddcWriteReliabilityStatus(const DDCWriteResult& result);

// True for the statuses that count as a failed write: failed, timedOut, readBackMismatch,
// transportFailure, settling and unknown. A superseded or cancelled write is not a failure.
bool isFailure(DDCWriteReliabilityStatus status);

} // namespace ulvo
