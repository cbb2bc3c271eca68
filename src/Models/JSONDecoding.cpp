/*
 * Reads typed values out of JSON objects and turns each mismatch into a JSONDecodingError that
 * names the key or record. Required readers go through requiredMember, which itself builds on
 * optionalMember, so the rule for missing and null values sits in one place. The type checks come
 * before the library's get calls, which would otherwise convert some values or throw the library's
 * own errors.
 */
#include "Models/JSONDecoding.h"

#include <nlohmann/json.hpp>

namespace ulvo::json_decoding {
namespace {

// Being noreturn, it lets callers go straight on to the conversion after a failed check without a
// return of their own.
[[noreturn]] void throwWrongType(const char* key, const char* expected) {
    throw JSONDecodingError(std::string("value for key \"") + key + "\" is not " + expected);
}

double numberValue(const nlohmann::json& value, const char* key) {
    // Integers and floating-point numbers both pass. The result is a double, so an integer beyond
    // 2^53 may be rounded; exact integers need the integer readers.
    if (!value.is_number()) {
        throwWrongType(key, "a number");
    }
    return value.get<double>();
}

std::string stringValue(const nlohmann::json& value, const char* key) {
    if (!value.is_string()) {
        throwWrongType(key, "text");
    }
    return value.get<std::string>();
}

} // namespace

const std::string& enumerationText(const nlohmann::json& value, const char* what) {
    if (!value.is_string()) {
        throw JSONDecodingError(std::string(what) + " is not text");
    }
    // Refers to the text inside the JSON value without copying it, so the value must outlive the
    // reference.
    return value.get_ref<const std::string&>();
}

const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key) {
    // On a value that is not an object, find yields end(), so the key counts as missing; call
    // requireObject first to get the clearer error.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key) {
    const auto* value = optionalMember(object, key);
    if (value == nullptr) {
        throw JSONDecodingError(std::string("missing value for key \"") + key + "\"");
    }
    return *value;
}

const nlohmann::json& requireObject(const nlohmann::json& value, const char* recordName) {
    if (!value.is_object()) {
        throw JSONDecodingError(std::string(recordName) + " is not a JSON object");
    }
    return value;
}

double requiredNumber(const nlohmann::json& object, const char* key) {
    return numberValue(requiredMember(object, key), key);
}

std::optional<double> optionalNumber(const nlohmann::json& object, const char* key) {
    const auto* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Only absence gives nullopt: a present value of the wrong type still throws.
    return numberValue(*value, key);
}

std::string requiredString(const nlohmann::json& object, const char* key) {
    return stringValue(requiredMember(object, key), key);
}

std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
    const auto* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return stringValue(*value, key);
}

bool requiredBool(const nlohmann::json& object, const char* key) {
    const auto& value = requiredMember(object, key);
    if (!value.is_boolean()) {
        throwWrongType(key, "a Boolean");
    }
    return value.get<bool>();
}

} // namespace ulvo::json_decoding
