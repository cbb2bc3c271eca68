#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/JSONDecoding.h"

// Readers the matrix records share on top of the strict readers of JSONDecoding.h. As there, a
// missing key and a null value are alike, and JSON types are never converted.
namespace ulvo::json_decoding::ddc_compatibility {

std::optional<bool> optionalBool(const nlohmann::json& object, const char* key);
std::vector<std::string> requiredStringArray(const nlohmann::json& object, const char* key);

template <typename Enumeration>
Enumeration requiredCase(const nlohmann::json& object, const char* key) {
    return enumerationCase<Enumeration>(requiredMember(object, key), key);
}

} // namespace ulvo::json_decoding::ddc_compatibility
