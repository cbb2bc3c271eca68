/*
 * Converts the helper's reply to and from its JSON object, the numbers always and the connector
 * identity only when there is one.
 */
#include "Services/DDC/Transport/DDCTransportHelperResponse.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DDCTransportHelperResponse& response) {
    json = nlohmann::json::object();
    // The four numbers are written even when they are 0, because from_json refuses a reply that
    // lacks one.
    json["status"] = response.status;
    json["busCount"] = response.busCount;
    json["current"] = response.current;
    json["maximum"] = response.maximum;
    setIfPresent(json, "framebufferRegistryID", response.connectorIdentity);
}

void from_json(const nlohmann::json& json, DDCTransportHelperResponse& response) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "helper reply");
    // Assigned to `response` only at the end, so a reply that throws halfway changes nothing for
    // the caller.
    DDCTransportHelperResponse decoded;
    decoded.status = requiredInteger<std::int32_t>(object, "status");
    decoded.busCount = requiredInteger<std::uint32_t>(object, "busCount");
    decoded.current = requiredInteger<std::uint16_t>(object, "current");
    decoded.maximum = requiredInteger<std::uint16_t>(object, "maximum");
    decoded.connectorIdentity = optionalInteger<std::uint64_t>(object, "framebufferRegistryID");
    response = decoded;
}

} // namespace ulvo
