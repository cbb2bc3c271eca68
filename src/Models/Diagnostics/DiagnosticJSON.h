#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/Date.h"

// The shared rules of the exported diagnostic documents: optional members are left out (never
// written as null); reading mirrors the writing, where required members must be present with
// their JSON type and optional members may be missing or null. Members of other names are
// ignored, and no value is checked beyond its JSON type.
namespace ulvo::diagnostic_json {

// The member `key`; missing or null throws JSONDecodingError.
const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key);
// The member `key`, or null for a missing or null member.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key);

std::optional<bool> optionalBool(const nlohmann::json& object, const char* key);

// Dates are ISO-8601 internet date-time text in UTC with whole seconds.
nlohmann::json dateJSON(Date date);
Date requiredDate(const nlohmann::json& object, const char* key);
std::optional<Date> optionalDate(const nlohmann::json& object, const char* key);

// Writes `value` under `key` as ISO-8601 text only when it is present (`setIfPresent` for dates).
inline void setOptionalDate(nlohmann::json& object, const char* key, const std::optional<Date>& value) {
    if (value) {
        object[key] = dateJSON(*value);
    }
}

template <typename Record>
Record requiredRecord(const nlohmann::json& object, const char* key) {
    return requiredMember(object, key).get<Record>();
}

template <typename Record>
std::optional<Record> optionalRecord(const nlohmann::json& object, const char* key) {
    const auto* member = optionalMember(object, key);
    if (member == nullptr) {
        return std::nullopt;
    }
    return member->get<Record>();
}

// A required array whose every element decodes as `Record`; one bad element fails it all.
template <typename Record>
std::vector<Record> requiredArray(const nlohmann::json& object, const char* key) {
    const auto& member = requiredMember(object, key);
    if (!member.is_array()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
    }
    std::vector<Record> records;
    records.reserve(member.size());
    for (const auto& element : member) {
        records.push_back(element.get<Record>());
    }
    return records;
}

} // namespace ulvo::diagnostic_json
