/*
 * Converts the capability cache to JSON text and back, reporting failure through the return value
 * when the writer refuses, the bytes do not parse or the records do not decode.
 */
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Platform/Shared/StoredJSON.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

std::optional<std::string> encodeDDCCapabilityCacheDocument(const DDCCapabilityCache& cache) {
    const nlohmann::json document = cache;
    auto written = JSONWriter(JSONLayout::compact).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    // Moved out explicitly, since a member of a local object would otherwise be copied.
    return std::move(written.text);
}

std::variant<DDCCapabilityCache, DDCCapabilityCacheDecodeError> decodeDDCCapabilityCacheDocument(
    std::string_view bytes) {
    nlohmann::json document;
    if (!platform::parseStoredJSON(bytes, document)) {
        return DDCCapabilityCacheDecodeError::unreadable;
    }
    DDCCapabilityCache cache;
    try {
        cache = document.get<DDCCapabilityCache>();
    } catch (const std::exception&) {
        // JSONDecodingError, the library's type errors, and whatever a decoder's own lookups throw.
        return DDCCapabilityCacheDecodeError::unreadable;
    }
    // Compared only after the whole document has decoded, so one of another version whose records
    // do not fit is reported as unreadable, not as unsupportedSchema.
    if (cache.schemaVersion != DDCCapabilityCache::currentSchemaVersion) {
        return DDCCapabilityCacheDecodeError::unsupportedSchema;
    }
    return cache;
}

} // namespace ulvo
