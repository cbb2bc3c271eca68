#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Services/DDC/Transport/DDCTransportHelperOperation.h"

namespace ulvo {

// The one request a helper process reads from its standard input. An absent
// value is left out of the JSON object.
struct DDCTransportHelperRequest {
    DDCTransportHelperOperation operation = DDCTransportHelperOperation::resolve;
    std::uint32_t displayID = 0;
    // The registry entry of a resolved connection; the helper then talks to
    // that connection only, at its own current epoch.
    std::optional<std::uint64_t> connectorIdentity;
    // The VCP code byte of a read or write; any byte decodes, the helper
    // refuses the ones it does not know.
    std::optional<std::uint8_t> code;
    std::optional<std::uint16_t> value;

    bool operator==(const DDCTransportHelperRequest&) const = default;
};

// Decoding is strict: "operation" and "displayID" are required, and every
// number must be an integer within its field's range (a null counts as absent).
// Failures throw JSONDecodingError (nlohmann's own errors for what is not JSON).
void to_json(nlohmann::json& json, const DDCTransportHelperRequest& request);
void from_json(const nlohmann::json& json, DDCTransportHelperRequest& request);

} // namespace ulvo
