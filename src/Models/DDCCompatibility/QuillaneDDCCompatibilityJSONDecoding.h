#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

// Readers the matrix records share on top of the strict readers of JSONDecoding.h. As there, a
// missing key and a null value are alike, and JSON types are never converted.
namespace ulvo::json_decoding::ddc_compatibility {

inline std::optional<bool> optionalBool(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_boolean()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a Boolean");
    }
    return found->get<bool>();
}

inline std::vector<std::string> requiredStringArray(const nlohmann::json& object, const char* key) {
    const auto& value = requiredMember(object, key);
    if (!value.is_array()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) {
            throw JSONDecodingError(std::string("an element of \"") + key + "\" is not text");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

template <typename Enumeration>
Enumeration requiredCase(const nlohmann::json& object, const char* key) {
    return enumerationCase<Enumeration>(requiredMember(object, key), key);
}

} // namespace ulvo::json_decoding::ddc_compatibility
