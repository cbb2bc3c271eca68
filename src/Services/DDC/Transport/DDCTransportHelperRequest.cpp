/*
 * Converts the helper's request to and from its JSON object, as the two ends of the pipe need it.
 * Optional members are written only when set, and decoding checks each number against the type of
 * its member.
 */
#include "Services/DDC/Transport/DDCTransportHelperRequest.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DDCTransportHelperRequest& request) {
    json = nlohmann::json::object();
    json["operation"] = request.operation;
    json["displayID"] = request.displayID;
    setIfPresent(json, "framebufferRegistryID", request.connectorIdentity);
    setIfPresent(json, "code", request.code);
    setIfPresent(json, "value", request.value);
}

void from_json(const nlohmann::json& json, DDCTransportHelperRequest& request) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "helper request");
    const auto operation = object.find("operation");
    if (operation == object.end()) throw JSONDecodingError("missing key \"operation\"");
    // Filled in apart from the caller's object, so that a value that throws halfway leaves
    // `request` as it was.
    DDCTransportHelperRequest decoded;
    decoded.operation = enumerationCase<DDCTransportHelperOperation>(*operation, "helper operation");
    decoded.displayID = requiredInteger<std::uint32_t>(object, "displayID");
    decoded.connectorIdentity = optionalInteger<std::uint64_t>(object, "framebufferRegistryID");
    // The template argument sets the range: 255 decodes as a code, 256 throws.
    decoded.code = optionalInteger<std::uint8_t>(object, "code");
    decoded.value = optionalInteger<std::uint16_t>(object, "value");
    request = decoded;
}

} // namespace ulvo
