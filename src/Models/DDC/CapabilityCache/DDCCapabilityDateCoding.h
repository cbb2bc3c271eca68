#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"

namespace ulvo {

// Dates of the capability records are ISO-8601 internet date-time text in UTC with whole
// seconds ("2026-03-01T09:30:00Z"); fractions of a second are dropped.
nlohmann::json capabilityDateJSON(Date date);

// The date under `key`, which must be ISO-8601 text; anything else throws JSONDecodingError.
// The optional reader treats a missing key and a null value alike.
Date requiredCapabilityDate(const nlohmann::json& object, const char* key);
std::optional<Date> optionalCapabilityDate(const nlohmann::json& object, const char* key);

} // namespace ulvo
