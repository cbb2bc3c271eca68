#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// The one reply a helper process writes to its standard output. Values that
// do not belong to the answered operation are 0.
struct DDCTransportHelperResponse {
    std::int32_t status = 0;
    std::uint32_t busCount = 0;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    // Only in a successful resolve.
    std::optional<std::uint64_t> connectorIdentity;

    bool operator==(const DDCTransportHelperResponse&) const = default;

    // A reply that carries nothing but its status.
    static DDCTransportHelperResponse statusOnly(std::int32_t status) { return {status, 0, 0, 0, std::nullopt}; }
};

// Decoding is strict: the four numbers are required, every number must be an
// integer within its field's range, and "connectorIdentity" may be absent
// or null. Failures throw JSONDecodingError.
void to_json(nlohmann::json& json, const DDCTransportHelperResponse& response);
void from_json(const nlohmann::json& json, DDCTransportHelperResponse& response);

} // namespace ulvo
