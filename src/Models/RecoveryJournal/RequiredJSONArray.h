#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

// The array under `key`; a missing key, null or any other kind of value fails the decoding.
const nlohmann::json& requiredJSONArray(const nlohmann::json& object, const char* key);

} // namespace ulvo
