/*
 * Converts write failure categories to and from their raw text, and to and from JSON through that
 * same text. One compile-time table serves both directions, so the two cannot drift apart. The
 * texts are also the stored form: renaming one changes what existing JSON can be decoded to.
 */
#include "Models/DDC/DDCWriteFailureCategory.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto ddcWriteFailureCategoryRawValues = rawValueTable<DDCWriteFailureCategory>(
    {
        {DDCWriteFailureCategory::timeout, "timeout"},
        {DDCWriteFailureCategory::readBackMismatch, "readBackMismatch"},
        {DDCWriteFailureCategory::transportFailure, "transportFailure"},
        {DDCWriteFailureCategory::settling, "settling"},
        {DDCWriteFailureCategory::cancelled, "cancelled"},
        {DDCWriteFailureCategory::unknown, "unknown"},
    },
    DDCWriteFailureCategory::unknown);
// Stops the build when the table and the header's list of cases disagree, so a new category must
// be added to both.
static_assert(ddcWriteFailureCategoryRawValues.listsExactly(ddcWriteFailureCategoryAllCases));

std::string rawValue(DDCWriteFailureCategory category) {
    return std::string(ddcWriteFailureCategoryRawValues.rawValue(category));
}

template <>
std::optional<DDCWriteFailureCategory> fromRawValue<DDCWriteFailureCategory>(std::string_view rawValue) {
    return ddcWriteFailureCategoryRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DDCWriteFailureCategory category) {
    json = rawValue(category);
}

void from_json(const nlohmann::json& json, DDCWriteFailureCategory& category) {
    // The last argument describes the value being decoded; it is not a key looked up in the JSON.
    category = json_decoding::enumerationCase<DDCWriteFailureCategory>(json, "write failure category");
}

} // namespace ulvo
