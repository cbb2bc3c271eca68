/*
 * Converts one control record to a JSON object and back. Writing leaves absent optional fields
 * out, and reading turns a missing field back into an empty one. The two times go through the date
 * functions of the capability cache and so lose fractions of a second on the way.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityControlRecord.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityDateCoding.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DDCCapabilityControlRecord& record) {
    json = nlohmann::json::object();
    json["codeRawValue"] = record.codeRawValue;
    json["state"] = record.state;
    setIfPresent(json, "currentValue", record.currentValue);
    setIfPresent(json, "maximumValue", record.maximumValue);
    setIfPresent(json, "failureReason", record.failureReason);
    if (record.lastSucceededAt) {
        json["lastSucceededAt"] = capabilityDateJSON(*record.lastSucceededAt);
    }
    if (record.lastFailedAt) {
        json["lastFailedAt"] = capabilityDateJSON(*record.lastFailedAt);
    }
}

void from_json(const nlohmann::json& json, DDCCapabilityControlRecord& record) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "capability control record");
    const auto state = object.find("state");
    // A null state counts as missing, so both cases give the same message before any decoding
    // starts.
    if (state == object.end() || state->is_null()) {
        throw JSONDecodingError("missing value for key \"state\"");
    }
    // Fields are decoded into a local record, so an exception from one of them leaves the caller's
    // record unchanged.
    DDCCapabilityControlRecord decoded;
    decoded.codeRawValue = requiredInteger<std::uint8_t>(object, "codeRawValue");
    decoded.state = state->get<DDCCapabilityControlState>();
    decoded.currentValue = optionalInteger<std::uint16_t>(object, "currentValue");
    decoded.maximumValue = optionalInteger<std::uint16_t>(object, "maximumValue");
    decoded.failureReason = optionalString(object, "failureReason");
    decoded.lastSucceededAt = optionalCapabilityDate(object, "lastSucceededAt");
    decoded.lastFailedAt = optionalCapabilityDate(object, "lastFailedAt");
    record = std::move(decoded);
}

} // namespace ulvo
