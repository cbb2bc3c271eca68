#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"

namespace ulvo {

// Why stored bytes did not give a cache that this version can use.
enum class DDCCapabilityCacheDecodeError {
    // Not JSON, or a document that the records cannot decode (a missing required key, a value
    // of the wrong type or range, an unknown state, a date that is not ISO-8601 text).
    unreadable,
    // The document decoded but its "schemaVersion" is not the one this version understands.
    unsupportedSchema,
};

// The stored form of the capability cache: the UTF-8 JSON text written compact, with the
// members of every object in ascending order of their names, "/" as "\/" and dates as
// ISO-8601 text in UTC with whole seconds. Nothing when the writer refuses the value.
std::optional<std::string> encodeDDCCapabilityCacheDocument(const DDCCapabilityCache& cache);

// The cache in `bytes`, or why there is none. Keys that the records do not know are ignored.
std::variant<DDCCapabilityCache, DDCCapabilityCacheDecodeError> decodeDDCCapabilityCacheDocument(
    std::string_view bytes);

} // namespace ulvo
