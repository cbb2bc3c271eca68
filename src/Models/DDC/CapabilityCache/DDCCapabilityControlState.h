#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// What the probes so far say about one VCP code of one monitor.
enum class DDCCapabilityControlState {
    // The code answered the last probe that asked it.
    supported,
    // The code was refused and has no success on record.
    unsupported,
    // The code was refused although it had answered before.
    unstable,
};

inline constexpr std::array<DDCCapabilityControlState, 3> ddcCapabilityControlStateAllCases{
    DDCCapabilityControlState::supported,
    DDCCapabilityControlState::unsupported,
    DDCCapabilityControlState::unstable,
};

// The case name: "supported", "unsupported", "unstable".
std::string rawValue(DDCCapabilityControlState state);
template <>
std::optional<DDCCapabilityControlState> fromRawValue<DDCCapabilityControlState>(std::string_view rawValue);

void to_json(nlohmann::json& json, DDCCapabilityControlState state);
void from_json(const nlohmann::json& json, DDCCapabilityControlState& state);

} // namespace ulvo
