#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityControlRecord.h"
#include "Foundation/Date.h"

namespace ulvo {

// The saved probe evidence of one monitor.
struct DDCCapabilityEntry {
    DDCCapabilityCacheKey key;
    // The display's name at the last probe.
    std::string displayName;
    // The identity's `hasReliableSerial` at the last probe.
    bool hasReliableSerial = false;
    Date lastCheckedAt{};
    // The number of I2C buses the last probe found.
    std::uint32_t busCount = 0;
    // The last probe's error, set when the probe as a whole failed.
    std::optional<std::string> displayFailureReason;
    // One record per probed code that answered or refused, keyed by the decimal text of the
    // code byte: "16" for brightness (0x10), "141" for audio mute (0x8D).
    std::map<std::string, DDCCapabilityControlRecord> controls;

    // The records in the `supported` and in the `unstable` state (in no promised order).
    std::vector<DDCCapabilityControlRecord> supportedRecords() const;
    std::vector<DDCCapabilityControlRecord> unstableRecords() const;

    // The labels of the supported codes that the system knows, in ascending code order, joined
    // with ", "; without any, the display's failure reason or "응답한 모니터 설정 항목 없음".
    std::string supportedSummary() const;

    bool operator==(const DDCCapabilityEntry&) const = default;
};

// The decimal text of a code byte, the key of its record in `controls`.
std::string ddcCapabilityControlKey(std::uint8_t codeRawValue);

// Keys equal the field names; "displayFailureReason" is left out when absent. A bus count
// outside the unsigned 32-bit range or a bad control record fails the decoding.
void to_json(nlohmann::json& json, const DDCCapabilityEntry& entry);
void from_json(const nlohmann::json& json, DDCCapabilityEntry& entry);

} // namespace ulvo
