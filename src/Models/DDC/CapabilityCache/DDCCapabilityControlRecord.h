#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"
#include "Foundation/Date.h"

namespace ulvo {

// What is known about one VCP code of one monitor. A refusal keeps the last good values and
// the time of the last success, so a reader can show them beside the refusal.
struct DDCCapabilityControlRecord {
    // The VCP code byte.
    std::uint8_t codeRawValue = 0;
    DDCCapabilityControlState state = DDCCapabilityControlState::unsupported;
    // The current value and maximum of the last successful read.
    std::optional<std::uint16_t> currentValue;
    std::optional<std::uint16_t> maximumValue;
    // The transport's message of the last refusal; absent after a successful read.
    std::optional<std::string> failureReason;
    // Probe times of the last successful read and of the last refusal.
    std::optional<Date> lastSucceededAt;
    std::optional<Date> lastFailedAt;

    bool operator==(const DDCCapabilityControlRecord&) const = default;
};

// Keys equal the field names; absent optional fields are left out and may be missing when
// reading. A code above 255, a value above 65535 or an unknown state fails the decoding.
void to_json(nlohmann::json& json, const DDCCapabilityControlRecord& record);
void from_json(const nlohmann::json& json, DDCCapabilityControlRecord& record);

} // namespace ulvo
