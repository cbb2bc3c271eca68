/*
 * Converts a journal target to and from JSON and builds its id text, with one template behind both
 * writers.
 */
#include "Models/RecoveryJournal/RecoveryJournalTarget.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// The number has digits only, so the first hyphen ends it even when the identity contains hyphens
// itself: 5 and "a-b" give "5-a-b".
std::string RecoveryJournalTarget::id() const {
    return std::to_string(displayID) + "-" + displayIdentityRawValue;
}

namespace {

template <typename Json>
void writeRecoveryJournalTarget(Json& json, const RecoveryJournalTarget& target) {
    json = Json::object();
    // ordered_json keeps the order of these assignments, so moving one changes the stored form.
    json["displayID"] = target.displayID;
    json["displayIdentityRawValue"] = target.displayIdentityRawValue;
    json["displayName"] = target.displayName;
}

} // namespace

void to_json(nlohmann::json& json, const RecoveryJournalTarget& target) {
    writeRecoveryJournalTarget(json, target);
}

void to_json(nlohmann::ordered_json& json, const RecoveryJournalTarget& target) {
    writeRecoveryJournalTarget(json, target);
}

void from_json(const nlohmann::json& json, RecoveryJournalTarget& target) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "recovery journal target");
    RecoveryJournalTarget decoded;
    // Decoded as DisplayID itself, so a number that type cannot hold fails rather than wraps.
    decoded.displayID = requiredInteger<DisplayID>(object, "displayID");
    decoded.displayIdentityRawValue = requiredString(object, "displayIdentityRawValue");
    decoded.displayName = requiredString(object, "displayName");
    // Reached only when all three members have decoded; until then the caller's target is
    // untouched.
    target = std::move(decoded);
}

} // namespace ulvo
