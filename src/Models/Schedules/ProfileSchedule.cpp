/*
 * Stores schedules as JSON, reads them back and hashes them. The JSON of a trigger names its case
 * by a key and holds the case's data in the object under that key. Reading counts the known keys
 * before it looks at the data, then builds the matching case. A schedule nests its trigger through
 * the same two functions, and the caller's schedule is replaced only after each member has been
 * read.
 */
#include "Models/Schedules/ProfileSchedule.h"

#include <array>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// The keys that from_json recognizes. A new trigger case needs an entry here, or its key is
// ignored as unknown, and also a branch in both conversions and in the hash.
constexpr std::array<const char*, 3> triggerKeys{"daily", "wake", "displayConnected"};

} // namespace

void to_json(nlohmann::json& json, const ProfileSchedule::Trigger& trigger) {
    json = nlohmann::json::object();
    if (const auto* daily = std::get_if<ProfileSchedule::Daily>(&trigger)) {
        json["daily"] = {{"hour", daily->hour}, {"minute", daily->minute}};
    } else if (const auto* connected = std::get_if<ProfileSchedule::DisplayConnected>(&trigger)) {
        // The double braces make an object with one member; a single pair of braces would make an
        // array of two strings.
        json["displayConnected"] = {{"identityRawValue", connected->identityRawValue}};
    } else {
        // Wake is what remains of the three cases. The empty object is written out because a fresh
        // JSON value is null, which from_json rejects as a payload.
        json["wake"] = nlohmann::json::object();
    }
}

void from_json(const nlohmann::json& json, ProfileSchedule::Trigger& trigger) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "schedule trigger");
    const char* foundKey = nullptr;
    int count = 0;
    for (const char* key : triggerKeys) {
        if (object.contains(key)) {
            foundKey = key;
            ++count;
        }
    }
    // An object with both "daily" and "wake" counts 2, and one with only unknown keys counts 0;
    // both stop here. Past this check foundKey is set, so the lookup below has a key to use.
    if (count != 1) {
        throw JSONDecodingError("Invalid number of keys found, expected one.");
    }
    const auto& payload = object.at(foundKey);
    if (!payload.is_object()) {
        throw JSONDecodingError(std::string("value for key \"") + foundKey + "\" is not an object");
    }
    // Copied into a string so that the comparisons below look at the text and not at pointer
    // addresses.
    const std::string key = foundKey;
    if (key == "daily") {
        trigger = ProfileSchedule::Daily{requiredInteger<std::int64_t>(payload, "hour"),
                                         requiredInteger<std::int64_t>(payload, "minute")};
    } else if (key == "displayConnected") {
        trigger = ProfileSchedule::DisplayConnected{requiredString(payload, "identityRawValue")};
    } else {
        trigger = ProfileSchedule::Wake{};
    }
}

void to_json(nlohmann::json& json, const ProfileSchedule& schedule) {
    json = nlohmann::json::object();
    json["id"] = schedule.id;
    json["name"] = schedule.name;
    json["sceneID"] = schedule.sceneID;
    nlohmann::json trigger;
    to_json(trigger, schedule.trigger);
    json["trigger"] = std::move(trigger);
    json["isEnabled"] = schedule.isEnabled;
}

void from_json(const nlohmann::json& json, ProfileSchedule& schedule) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "profile schedule");
    ProfileSchedule decoded;
    decoded.id = requiredString(object, "id");
    decoded.name = requiredString(object, "name");
    decoded.sceneID = requiredString(object, "sceneID");
    // An error in the trigger passes straight through, before `schedule` has been touched.
    from_json(requiredMember(object, "trigger"), decoded.trigger);
    decoded.isEnabled = requiredBool(object, "isEnabled");
    schedule = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::ProfileSchedule>::operator()(const ulvo::ProfileSchedule& schedule) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, schedule.id);
    ulvo::hashCombine(seed, schedule.name);
    ulvo::hashCombine(seed, schedule.sceneID);
    // Wake has no payload, so the index is all that tells it apart in the hash. For the other
    // cases the index goes in ahead of the payload.
    ulvo::hashCombine(seed, schedule.trigger.index());
    if (const auto* daily = std::get_if<ulvo::ProfileSchedule::Daily>(&schedule.trigger)) {
        ulvo::hashCombine(seed, daily->hour);
        ulvo::hashCombine(seed, daily->minute);
    } else if (const auto* connected = std::get_if<ulvo::ProfileSchedule::DisplayConnected>(&schedule.trigger)) {
        ulvo::hashCombine(seed, connected->identityRawValue);
    }
    ulvo::hashCombine(seed, schedule.isEnabled);
    return seed;
}
