/*
 * Reads optional Booleans and required text arrays from a JSON object, throwing an error that
 * names the key when a value has the wrong type.
 */
#include "Models/DDCCompatibility/DDCCompatibilityJSONDecoding.h"

#include <nlohmann/json.hpp>

namespace ulvo::json_decoding::ddc_compatibility {

std::optional<bool> optionalBool(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_boolean()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a Boolean");
    }
    return found->get<bool>();
}

std::vector<std::string> requiredStringArray(const nlohmann::json& object, const char* key) {
    const auto& value = requiredMember(object, key);
    // An empty array is accepted and gives an empty vector.
    if (!value.is_array()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const auto& element : value) {
        // One element of another type, null included, fails the whole array rather than being
        // skipped.
        if (!element.is_string()) {
            throw JSONDecodingError(std::string("an element of \"") + key + "\" is not text");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

} // namespace ulvo::json_decoding::ddc_compatibility
