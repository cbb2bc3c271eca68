#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/Language.h"
#include "Models/RawValue.h"
#include "Foundation/Date.h"

namespace ulvo {

// A coarse class of an operation's duration, shown and exported instead of exact times.
enum class DDCReliabilityDurationBucket {
    none,
    under100ms,
    oneHundredTo499ms,
    fiveHundredTo999ms,
    oneTo2s,
    over2s,
};

inline constexpr std::array<DDCReliabilityDurationBucket, 6> ddcReliabilityDurationBucketAllCases{
    DDCReliabilityDurationBucket::none,
    DDCReliabilityDurationBucket::under100ms,
    DDCReliabilityDurationBucket::oneHundredTo499ms,
    DDCReliabilityDurationBucket::fiveHundredTo999ms,
    DDCReliabilityDurationBucket::oneTo2s,
    DDCReliabilityDurationBucket::over2s,
};

// "none", "under100ms", "100to499ms", "500to999ms", "1to2s", "over2s".
std::string rawValue(DDCReliabilityDurationBucket bucket);
template <>
std::optional<DDCReliabilityDurationBucket> fromRawValue<DDCReliabilityDurationBucket>(std::string_view rawValue);

void to_json(nlohmann::json& json, DDCReliabilityDurationBucket bucket);
void from_json(const nlohmann::json& json, DDCReliabilityDurationBucket& bucket);

// The bucket's own label: English for English, Korean for every other language.
std::string displayLabel(DDCReliabilityDurationBucket bucket, Language language);

// `none` without a duration; below 100 ms (negative included) `under100ms`, below 500
// `oneHundredTo499ms`, below 1000 `fiveHundredTo999ms`, below 2000 `oneTo2s`, else `over2s`.
DDCReliabilityDurationBucket ddcReliabilityDurationBucket(std::optional<std::int64_t> milliseconds);

// The time from `start` to `end` in whole milliseconds, to the nearest one (halves up), never
// below 0: how every recorded operation's duration is measured.
std::int64_t elapsedMilliseconds(Date start, Date end);

} // namespace ulvo
