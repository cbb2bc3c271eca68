#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

std::optional<std::string> encodeDDCCapabilityCacheDocument(const DDCCapabilityCache& cache) {
    const nlohmann::json document = cache;
    auto written = JSONWriter(JSONLayout::compact).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    return std::move(written.text);
}

std::variant<DDCCapabilityCache, DDCCapabilityCacheDecodeError> decodeDDCCapabilityCacheDocument(std::string_view bytes) {
    const auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return DDCCapabilityCacheDecodeError::unreadable;
    }
    DDCCapabilityCache cache;
    try {
        cache = document.get<DDCCapabilityCache>();
    } catch (const JSONDecodingError&) {
        return DDCCapabilityCacheDecodeError::unreadable;
    } catch (const nlohmann::json::exception&) {
        return DDCCapabilityCacheDecodeError::unreadable;
    }
    if (cache.schemaVersion != DDCCapabilityCache::currentSchemaVersion) {
        return DDCCapabilityCacheDecodeError::unsupportedSchema;
    }
    return cache;
}

} // namespace ulvo
