/*
 * Converts the status of a planned display to and from its text. One compile-time table serves
 * both directions, and to_json writes the same text that rawValue returns.
 */
#include "Models/DesiredState/DisplayDesiredStatePlanStatus.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto displayDesiredStatePlanStatusRawValues = rawValueTable<DisplayDesiredStatePlanStatus>(
    {
        {DisplayDesiredStatePlanStatus::planned, "planned"},
        {DisplayDesiredStatePlanStatus::drift, "drift"},
        {DisplayDesiredStatePlanStatus::unchanged, "unchanged"},
        {DisplayDesiredStatePlanStatus::blocked, "blocked"},
    },
    DisplayDesiredStatePlanStatus::blocked);
// A status added to the enumeration's list of cases but not to the table, or the other way round,
// is caught here while compiling.
static_assert(displayDesiredStatePlanStatusRawValues.listsExactly(displayDesiredStatePlanStatusAllCases));

std::string rawValue(DisplayDesiredStatePlanStatus status) {
    return std::string(displayDesiredStatePlanStatusRawValues.rawValue(status));
}

template <>
std::optional<DisplayDesiredStatePlanStatus> fromRawValue<DisplayDesiredStatePlanStatus>(std::string_view rawValue) {
    return displayDesiredStatePlanStatusRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DisplayDesiredStatePlanStatus status) {
    // The JSON holds the text and not the enumerator's number, so reordering the enumeration does
    // not change what is written.
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, DisplayDesiredStatePlanStatus& status) {
    status = json_decoding::enumerationCase<DisplayDesiredStatePlanStatus>(json, "desired-state plan status");
}

} // namespace ulvo
