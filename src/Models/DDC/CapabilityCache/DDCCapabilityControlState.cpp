#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(DDCCapabilityControlState state) {
    switch (state) {
    case DDCCapabilityControlState::supported:
        return "supported";
    case DDCCapabilityControlState::unsupported:
        return "unsupported";
    case DDCCapabilityControlState::unstable:
        return "unstable";
    }
    return "unsupported";
}

template <>
std::optional<DDCCapabilityControlState> fromRawValue<DDCCapabilityControlState>(std::string_view rawValue) {
    for (const auto state : ddcCapabilityControlStateAllCases) {
        if (ulvo::rawValue(state) == rawValue) {
            return state;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, DDCCapabilityControlState state) {
    json = rawValue(state);
}

void from_json(const nlohmann::json& json, DDCCapabilityControlState& state) {
    state = json_decoding::enumerationCase<DDCCapabilityControlState>(json, "capability control state");
}

} // namespace ulvo
