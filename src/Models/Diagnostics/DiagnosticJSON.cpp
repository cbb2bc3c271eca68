/*
 * Reads and writes single members of diagnostic JSON objects, turning a wrong shape into a
 * JSONDecodingError. Lookups go through optionalMember, which rejects a non-object, and the
 * required variants add the error for an absent value.
 */
#include "Models/Diagnostics/DiagnosticJSON.h"

#include "Foundation/DateCoding.h"

namespace ulvo::diagnostic_json {

const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key) {
    const auto* member = optionalMember(object, key);
    if (member == nullptr) {
        throw JSONDecodingError(std::string("missing value for key \"") + key + "\"");
    }
    return *member;
}

const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        throw JSONDecodingError("record is not a JSON object");
    }
    return json_decoding::optionalMember(object, key);
}

std::optional<bool> optionalBool(const nlohmann::json& object, const char* key) {
    const auto* member = optionalMember(object, key);
    if (member == nullptr) {
        return std::nullopt;
    }
    // Nothing is coerced: 1 or "true" throws, while a missing or null member has already returned
    // no value.
    if (!member->is_boolean()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a Boolean");
    }
    return member->get<bool>();
}

nlohmann::json dateJSON(Date date) {
    return formatISO8601(date);
}

Date requiredDate(const nlohmann::json& object, const char* key) {
    const auto text = json_decoding::requiredString(object, key);
    const auto date = parseISO8601(text);
    if (!date) {
        // The message quotes the rejected text along with the key.
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an ISO-8601 date: \"" + text + "\"");
    }
    return *date;
}

std::optional<Date> optionalDate(const nlohmann::json& object, const char* key) {
    // Only absence gives no value. A member that is present must pass requiredDate, so malformed
    // text throws here too.
    if (optionalMember(object, key) == nullptr) {
        return std::nullopt;
    }
    return requiredDate(object, key);
}

} // namespace ulvo::diagnostic_json
