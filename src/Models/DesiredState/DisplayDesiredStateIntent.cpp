#include "Models/DesiredState/DisplayDesiredStateIntent.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/RecoveryJournal/UUIDString.h"

namespace ulvo {

std::string DisplayDesiredStateIntent::displayNameOf(const std::string& identity) const {
    const auto found = change.displayNamesByIdentity.find(identity);
    return found == change.displayNamesByIdentity.end() ? identity : found->second;
}

std::string DisplayDesiredStateIntent::storageKeyOf(const std::string& identity) const {
    if (change.adjustmentStorageKeysByIdentity) {
        const auto found = change.adjustmentStorageKeysByIdentity->find(identity);
        if (found != change.adjustmentStorageKeysByIdentity->end()) {
            return found->second;
        }
    }
    return identity;
}

std::string_view rawValue(DisplayDesiredStateIntent::Action action) {
    return action == DisplayDesiredStateIntent::Action::rollback ? "rollback" : "apply";
}

void to_json(nlohmann::json& json, const DisplayDesiredStateIntent& intent) {
    json = nlohmann::json::object();
    json["action"] = std::string(rawValue(intent.action));
    json["journalEntryID"] = intent.journalEntryID.uuidString();
    json["change"] = intent.change;
}

void from_json(const nlohmann::json& json, DisplayDesiredStateIntent& intent) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "desired-state intent");
    DisplayDesiredStateIntent decoded;
    if (!object.contains("change")) {
        decoded.change = object.get<DisplayDesiredStateRollbackRecord>();
        decoded.journalEntryID = decoded.change.id;
        intent = std::move(decoded);
        return;
    }
    const auto action = requiredString(object, "action");
    if (action == "apply") {
        decoded.action = DisplayDesiredStateIntent::Action::apply;
    } else if (action == "rollback") {
        decoded.action = DisplayDesiredStateIntent::Action::rollback;
    } else {
        throw JSONDecodingError("\"action\" is neither apply nor rollback: \"" + action + "\"");
    }
    const auto idText = requiredString(object, "journalEntryID");
    const auto id = uuidFromString(idText);
    if (!id) {
        throw JSONDecodingError("\"journalEntryID\" is not a UUID: \"" + idText + "\"");
    }
    decoded.journalEntryID = *id;
    decoded.change = object.at("change").get<DisplayDesiredStateRollbackRecord>();
    intent = std::move(decoded);
}

} // namespace ulvo
