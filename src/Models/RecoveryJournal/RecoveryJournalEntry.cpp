/*
 * Turns a journal entry into JSON and back. Both writers run one template, so the plain and the
 * ordered form hold the same members. Reading checks one member after another and throws at the
 * first that is missing or malformed; status and targets go through their own conversions, so a
 * fault in either fails the entry.
 */
#include "Models/RecoveryJournal/RecoveryJournalEntry.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/RecoveryJournal/RequiredJSONArray.h"
#include "Models/RecoveryJournal/UUIDString.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

namespace {

// The order of the assignments matters for ordered_json, which keeps members as they were
// inserted; plain json sorts its keys.
template <typename Json>
void writeRecoveryJournalEntry(Json& json, const RecoveryJournalEntry& entry) {
    json = Json::object();
    json["id"] = entry.id.uuidString();
    json["createdAt"] = formatISO8601(entry.createdAt);
    json["status"] = rawValue(entry.status);
    json["actionTitle"] = entry.actionTitle;
    json["summary"] = entry.summary;
    json["detail"] = entry.detail;
    // Uses the target's own to_json for the same Json type, so that type needs an overload for
    // both.
    json["targets"] = entry.targets;
}

} // namespace

void to_json(nlohmann::json& json, const RecoveryJournalEntry& entry) {
    writeRecoveryJournalEntry(json, entry);
}

void to_json(nlohmann::ordered_json& json, const RecoveryJournalEntry& entry) {
    writeRecoveryJournalEntry(json, entry);
}

void from_json(const nlohmann::json& json, RecoveryJournalEntry& entry) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "recovery journal entry");
    RecoveryJournalEntry decoded;

    const auto idText = requiredString(object, "id");
    const auto id = uuidFromString(idText);
    if (!id) {
        throw JSONDecodingError("\"id\" is not a UUID: \"" + idText + "\"");
    }
    decoded.id = *id;

    const auto createdAtText = requiredString(object, "createdAt");
    const auto createdAt = parseISO8601(createdAtText);
    if (!createdAt) {
        throw JSONDecodingError("\"createdAt\" is not an ISO-8601 date: \"" + createdAtText + "\"");
    }
    decoded.createdAt = *createdAt;

    // A missing key and an explicit null give the same error, before the status conversion sees
    // the value.
    const auto status = object.find("status");
    if (status == object.end() || status->is_null()) {
        throw JSONDecodingError("missing value for key \"status\"");
    }
    decoded.status = status->get<RecoveryJournalStatus>();
    decoded.actionTitle = requiredString(object, "actionTitle");
    decoded.summary = requiredString(object, "summary");
    decoded.detail = requiredString(object, "detail");
    // Appending one by one keeps the array's order; an empty array is accepted and gives no
    // targets.
    for (const auto& target : requiredJSONArray(object, "targets")) {
        decoded.targets.push_back(target.get<RecoveryJournalTarget>());
    }
    // Assigned only after every member has decoded, so a throw above leaves the caller's entry as
    // it was.
    entry = std::move(decoded);
}

} // namespace ulvo
