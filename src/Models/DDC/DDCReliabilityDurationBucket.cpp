/*
 * Measures an operation in whole milliseconds, sorts the result into a coarse bucket and turns the
 * bucket into a fixed name or a localized label. The names come from one table used for both
 * writing and reading, so the two directions cannot drift apart. Labels are kept apart from it, so
 * their wording can change without affecting JSON.
 */
#include "Models/DDC/DDCReliabilityDurationBucket.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// These strings are what to_json writes, so changing one means that JSON written earlier no longer
// matches the table.
constexpr auto ddcReliabilityDurationBucketRawValues = rawValueTable<DDCReliabilityDurationBucket>({
    {DDCReliabilityDurationBucket::none, "none"},
    {DDCReliabilityDurationBucket::under100ms, "under100ms"},
    {DDCReliabilityDurationBucket::oneHundredTo499ms, "100to499ms"},
    {DDCReliabilityDurationBucket::fiveHundredTo999ms, "500to999ms"},
    {DDCReliabilityDurationBucket::oneTo2s, "1to2s"},
    {DDCReliabilityDurationBucket::over2s, "over2s"},
});
// Checks the table against the list of all cases at compile time; a new case has to be added to
// both.
static_assert(ddcReliabilityDurationBucketRawValues.listsExactly(ddcReliabilityDurationBucketAllCases));

std::string rawValue(DDCReliabilityDurationBucket bucket) {
    return std::string(ddcReliabilityDurationBucketRawValues.rawValue(bucket));
}

template <>
std::optional<DDCReliabilityDurationBucket> fromRawValue<DDCReliabilityDurationBucket>(std::string_view rawValue) {
    return ddcReliabilityDurationBucketRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DDCReliabilityDurationBucket bucket) {
    json = rawValue(bucket);
}

void from_json(const nlohmann::json& json, DDCReliabilityDurationBucket& bucket) {
    bucket = json_decoding::enumerationCase<DDCReliabilityDurationBucket>(json, "duration bucket");
}

std::string displayLabel(DDCReliabilityDurationBucket bucket, Language language) {
    // The ranges use an en dash without spaces; English says "sec" below one second, "s" above.
    switch (bucket) {
    case DDCReliabilityDurationBucket::none:
        return std::string(choosing(language, "시간 기록 없음", "no time recorded"));
    case DDCReliabilityDurationBucket::under100ms:
        return std::string(choosing(language, "0.1초 미만", "under 0.1 sec"));
    case DDCReliabilityDurationBucket::oneHundredTo499ms:
        return std::string(choosing(language, "0.1\u20130.5초", "0.1\u20130.5 sec"));
    case DDCReliabilityDurationBucket::fiveHundredTo999ms:
        return std::string(choosing(language, "0.5\u20131초", "0.5\u20131 sec"));
    case DDCReliabilityDurationBucket::oneTo2s: return std::string(choosing(language, "1\u20132초", "1\u20132 s"));
    case DDCReliabilityDurationBucket::over2s: return std::string(choosing(language, "2초 초과", "over 2 s"));
    }
    return "";
}

DDCReliabilityDurationBucket ddcReliabilityDurationBucket(std::optional<std::int64_t> milliseconds) {
    // A missing duration differs from a zero one: 0 falls through to `under100ms`.
    if (!milliseconds) {
        return DDCReliabilityDurationBucket::none;
    }
    const auto value = *milliseconds;
    // Each test relies on the earlier ones having returned, so upper bounds are exclusive: 499 is
    // `oneHundredTo499ms`, 500 is `fiveHundredTo999ms`, and 2000 is already `over2s`.
    if (value < 100) {
        return DDCReliabilityDurationBucket::under100ms;
    }
    if (value < 500) {
        return DDCReliabilityDurationBucket::oneHundredTo499ms;
    }
    if (value < 1000) {
        return DDCReliabilityDurationBucket::fiveHundredTo999ms;
    }
    if (value < 2000) {
        return DDCReliabilityDurationBucket::oneTo2s;
    }
    return DDCReliabilityDurationBucket::over2s;
}

std::int64_t elapsedMilliseconds(Date start, Date end) {
    // Returning early also keeps the rounding below to positive spans.
    if (end <= start) {
        return 0;
    }
    const auto elapsed = end - start;
    // The cast truncates, so the remainder decides the rounding: 1.5 ms gives 1 with 500 µs left
    // and becomes 2, while 1.4 ms stays 1.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
    const bool roundsUp = elapsed - whole >= std::chrono::microseconds(500);
    return whole.count() + (roundsUp ? 1 : 0);
}

} // namespace ulvo
