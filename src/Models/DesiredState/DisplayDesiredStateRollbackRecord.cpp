/*
 * Writes a rollback record as JSON and reads it back, checking the id, the date and the maps in
 * turn. from_json leans on the helpers in the unnamed namespace, which throw JSONDecodingError at
 * the first value of the wrong kind, so a record is read whole or not at all. The maps are decoded
 * one by one and not compared with each other; code that looks up an identity must therefore allow
 * for a missing entry, as the lookups of DisplayDesiredStateIntent do.
 */
#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/RecoveryJournal/UUIDString.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

// A missing key and a null one give the same error. The result refers into `object` and must not
// outlive it; returning a copy would, before C++23, leave the loops over items() walking a
// destroyed temporary.
const nlohmann::json& requiredObjectMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        throw JSONDecodingError(std::string("missing value for key \"") + key + "\"");
    }
    if (!found->is_object()) {
        throw JSONDecodingError(std::string("\"") + key + "\" is not an object");
    }
    return *found;
}

std::map<std::string, ColorAdjustment> adjustmentMap(const nlohmann::json& object, const char* key) {
    std::map<std::string, ColorAdjustment> map;
    for (const auto& [identity, value] : requiredObjectMember(object, key).items()) {
        // The keys of a JSON object are unique, so emplace does not meet an identity that is
        // already in the map.
        map.emplace(identity, value.get<ColorAdjustment>());
    }
    return map;
}

// Takes the members themselves, unlike its neighbours, so that from_json can use it for the
// required names and for the optional storage keys. `key` serves only the error text.
std::map<std::string, std::string> textMap(const nlohmann::json& members, const char* key) {
    std::map<std::string, std::string> map;
    for (const auto& [identity, value] : members.items()) {
        if (!value.is_string()) {
            throw JSONDecodingError(std::string("a value of \"") + key + "\" is not text");
        }
        map.emplace(identity, value.get<std::string>());
    }
    return map;
}

std::map<std::string, DisplayID> displayIDMap(const nlohmann::json& object, const char* key) {
    std::map<std::string, DisplayID> map;
    for (const auto& [identity, value] : requiredObjectMember(object, key).items()) {
        // A display number is a whole number without sign that fits 32 bits; 3.0 or -1 is none.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::numeric_limits<DisplayID>::max()
                              : value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                                    value.get<std::int64_t>() <= std::numeric_limits<DisplayID>::max();
        // A parsed 7 is held as unsigned, but one built from a signed C++ integer is held as
        // signed, so both forms are tested. 4294967295 passes; 4294967296 is refused here instead
        // of wrapping to 0 in the cast below.
        if (!fits) {
            throw JSONDecodingError(std::string("a value of \"") + key + "\" is not a display number");
        }
        map.emplace(identity, static_cast<DisplayID>(value.get<std::uint64_t>()));
    }
    return map;
}

} // namespace

// Rounds a date through the same two conversions that to_json and from_json use, so that a record
// given this date still equals itself after being stored and read. A date that does not convert
// back is returned unchanged.
Date DisplayDesiredStateRollbackRecord::storableDate(Date date) {
    // The double keeps about 0.1 microseconds at today's dates; the date it reads back as is a
    // fixed point of the conversion.
    return dateFromSecondsSinceReferenceDate(secondsSinceReferenceDate(date)).value_or(date);
}

void to_json(nlohmann::json& json, const DisplayDesiredStateRollbackRecord& record) {
    json = nlohmann::json::object();
    json["id"] = record.id.uuidString();
    json["createdAt"] = secondsSinceReferenceDate(record.createdAt);
    // Starting from an empty object makes a record without entries write {}. Without it the key
    // would be missing, and from_json requires it. The three maps that follow are begun the same
    // way.
    json["previousAdjustmentsByDisplayIdentity"] = nlohmann::json::object();
    for (const auto& [identity, adjustment] : record.previousAdjustmentsByDisplayIdentity) {
        json["previousAdjustmentsByDisplayIdentity"][identity] = adjustment;
    }
    json["appliedAdjustmentsByDisplayIdentity"] = nlohmann::json::object();
    for (const auto& [identity, adjustment] : record.appliedAdjustmentsByDisplayIdentity) {
        json["appliedAdjustmentsByDisplayIdentity"][identity] = adjustment;
    }
    json["displayNamesByIdentity"] = nlohmann::json::object();
    for (const auto& [identity, name] : record.displayNamesByIdentity) {
        json["displayNamesByIdentity"][identity] = name;
    }
    json["displayIDsByIdentity"] = nlohmann::json::object();
    for (const auto& [identity, displayID] : record.displayIDsByIdentity) {
        json["displayIDsByIdentity"][identity] = displayID;
    }
    // Here absent and empty stay distinct: an unset optional writes no key, while a set but empty
    // map writes {}, and each reads back as it was.
    if (record.adjustmentStorageKeysByIdentity) {
        json["adjustmentStorageKeysByIdentity"] = nlohmann::json::object();
        for (const auto& [identity, key] : *record.adjustmentStorageKeysByIdentity) {
            json["adjustmentStorageKeysByIdentity"][identity] = key;
        }
    }
}

void from_json(const nlohmann::json& json, DisplayDesiredStateRollbackRecord& record) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "desired-state rollback record");
    DisplayDesiredStateRollbackRecord decoded;

    const auto idText = requiredString(object, "id");
    const auto id = uuidFromString(idText);
    if (!id) {
        throw JSONDecodingError("\"id\" is not a UUID: \"" + idText + "\"");
    }
    decoded.id = *id;
    const auto createdAt = dateFromSecondsSinceReferenceDate(requiredNumber(object, "createdAt"));
    // A number can be present and still give no date, so this case has its own error.
    if (!createdAt) {
        throw JSONDecodingError("\"createdAt\" is not a date");
    }
    decoded.createdAt = *createdAt;

    decoded.previousAdjustmentsByDisplayIdentity = adjustmentMap(object, "previousAdjustmentsByDisplayIdentity");
    decoded.appliedAdjustmentsByDisplayIdentity = adjustmentMap(object, "appliedAdjustmentsByDisplayIdentity");
    decoded.displayNamesByIdentity =
        textMap(requiredObjectMember(object, "displayNamesByIdentity"), "displayNamesByIdentity");
    decoded.displayIDsByIdentity = displayIDMap(object, "displayIDsByIdentity");

    const auto storageKeys = object.find("adjustmentStorageKeysByIdentity");
    // Missing and null both leave the optional unset, and DisplayDesiredStateIntent::storageKeyOf
    // then answers with the identity. requiredObjectMember would throw for either, which is why
    // the object check is made by hand.
    if (storageKeys != object.end() && !storageKeys->is_null()) {
        if (!storageKeys->is_object()) {
            throw JSONDecodingError("\"adjustmentStorageKeysByIdentity\" is not an object");
        }
        decoded.adjustmentStorageKeysByIdentity = textMap(*storageKeys, "adjustmentStorageKeysByIdentity");
    }
    // Replaces the caller's record only once every part has decoded, so a failure halfway leaves
    // no mix of old and new maps.
    record = std::move(decoded);
}

} // namespace ulvo
