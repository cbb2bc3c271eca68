#include "Models/Presets/SavedRecordKind.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(SavedRecordKind kind)
{
    return kind == SavedRecordKind::builtIn ? "builtIn" : "custom";
}

template <>
std::optional<SavedRecordKind> fromRawValue<SavedRecordKind>(std::string_view rawValue)
{
    for (const auto kind : savedRecordKindAllCases) {
        if (ulvo::rawValue(kind) == rawValue) return kind;
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, SavedRecordKind kind)
{
    json = rawValue(kind);
}

void from_json(const nlohmann::json& json, SavedRecordKind& kind)
{
    kind = json_decoding::enumerationCase<SavedRecordKind>(json, "record kind");
}

} // namespace ulvo
