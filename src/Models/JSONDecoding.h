#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// Thrown by the `from_json` functions of stored records when a value cannot be decoded: a
// missing required key, a value of the wrong type or an unknown raw value. A record that holds
// another record lets the error pass, so a bad nested record fails the whole record.
class JSONDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers for one key of a JSON object. They never convert between JSON types (a
// Boolean is not a number, a number is not text). The optional readers treat a missing key and
// a null value alike.
namespace json_decoding {

// The value under `key`, or nullptr when the key is missing or null.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key);
// The value under `key`; a missing key or null throws JSONDecodingError.
const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key);

const nlohmann::json& requireObject(const nlohmann::json& value, const char* recordName);
double requiredNumber(const nlohmann::json& object, const char* key);
std::optional<double> optionalNumber(const nlohmann::json& object, const char* key);
std::string requiredString(const nlohmann::json& object, const char* key);
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key);
bool requiredBool(const nlohmann::json& object, const char* key);

// The JSON text `value`; any other kind of value throws, saying `what` is not text.
const std::string& enumerationText(const nlohmann::json& value, const char* what);

// The enumeration case whose raw value is the JSON text `value`; `what` names it in the error.
template <typename Enumeration>
Enumeration enumerationCase(const nlohmann::json& value, const char* what) {
    const auto& text = enumerationText(value, what);
    const auto decoded = fromRawValue<Enumeration>(text);
    if (!decoded) {
        throw JSONDecodingError(std::string("unknown ") + what + " \"" + text + "\"");
    }
    return *decoded;
}

} // namespace json_decoding

// Writes `value` under `key` only when it is present. Records leave an absent optional member
// out rather than writing null; the optional readers above read a missing member and null alike.
// A template over the JSON type so that this header needs only the forward declarations: it is
// instantiated where the full library is included.
template <typename Json, typename Value>
void setIfPresent(Json& object, const char* key, const std::optional<Value>& value) {
    if (value) {
        object[key] = *value;
    }
}

} // namespace ulvo
