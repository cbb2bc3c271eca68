/*
 * Ties the control states to the texts that are saved for them. One constexpr table serves both
 * directions, and the JSON writer goes through it by way of rawValue, so a changed text here would
 * no longer match records already saved.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto ddcCapabilityControlStateRawValues = rawValueTable<DDCCapabilityControlState>(
    {
        {DDCCapabilityControlState::supported, "supported"},
        {DDCCapabilityControlState::unsupported, "unsupported"},
        {DDCCapabilityControlState::unstable, "unstable"},
    },
    DDCCapabilityControlState::unsupported);
// The build stops here when the table and the list of all cases do not name the same states.
static_assert(ddcCapabilityControlStateRawValues.listsExactly(ddcCapabilityControlStateAllCases));

std::string rawValue(DDCCapabilityControlState state) {
    return std::string(ddcCapabilityControlStateRawValues.rawValue(state));
}

template <>
std::optional<DDCCapabilityControlState> fromRawValue<DDCCapabilityControlState>(std::string_view rawValue) {
    return ddcCapabilityControlStateRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DDCCapabilityControlState state) {
    json = rawValue(state);
}

void from_json(const nlohmann::json& json, DDCCapabilityControlState& state) {
    state = json_decoding::enumerationCase<DDCCapabilityControlState>(json, "capability control state");
}

} // namespace ulvo
