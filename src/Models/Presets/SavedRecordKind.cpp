/*
 * Converts a record kind to and from its raw text and JSON. Both directions read one constexpr
 * table, and the JSON functions are thin layers over them.
 */
#include "Models/Presets/SavedRecordKind.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto savedRecordKindRawValues = rawValueTable<SavedRecordKind>(
    {
        {SavedRecordKind::builtIn, "builtIn"},
        {SavedRecordKind::custom, "custom"},
    },
    SavedRecordKind::custom);
// Ties the table to savedRecordKindAllCases at compile time, so a kind added to one and not the
// other stops the build.
static_assert(savedRecordKindRawValues.listsExactly(savedRecordKindAllCases));

std::string rawValue(SavedRecordKind kind) {
    return std::string(savedRecordKindRawValues.rawValue(kind));
}

template <>
std::optional<SavedRecordKind> fromRawValue<SavedRecordKind>(std::string_view rawValue) {
    return savedRecordKindRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, SavedRecordKind kind) {
    json = rawValue(kind);
}

// The second argument is the description passed along for this value; the accepted texts come from
// the table.
void from_json(const nlohmann::json& json, SavedRecordKind& kind) {
    kind = json_decoding::enumerationCase<SavedRecordKind>(json, "record kind");
}

} // namespace ulvo
