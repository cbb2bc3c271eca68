/*
 * Stores what a colour-writing command is about to do as JSON, and reads it back from the current
 * form or from a bare rollback record. The action's raw value ties the functions together: to_json
 * writes it, from_json compares the stored text with it, and commandName builds on it. The two
 * lookups by identity work on the nested record and fall back to the identity itself when it has
 * no entry.
 */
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
    // Two cases reach the fallback below: a record with no key map at all, and a map that lacks
    // this identity.
    if (change.adjustmentStorageKeysByIdentity) {
        const auto found = change.adjustmentStorageKeysByIdentity->find(identity);
        if (found != change.adjustmentStorageKeysByIdentity->end()) {
            return found->second;
        }
    }
    return identity;
}

std::string_view rawValue(DisplayDesiredStateIntent::Action action) {
    switch (action) {
    case DisplayDesiredStateIntent::Action::apply: return "apply";
    case DisplayDesiredStateIntent::Action::rollback: return "rollback";
    case DisplayDesiredStateIntent::Action::safePreset: return "apply-safe-preset";
    case DisplayDesiredStateIntent::Action::safeScene: return "apply-safe-scene";
    }
    // Each of the four enumerators returns inside the switch, so this is reached only by a value
    // outside them, such as one made by a cast.
    return "apply";
}

std::string commandName(DisplayDesiredStateIntent::Action action) {
    const bool desiredState =
        action == DisplayDesiredStateIntent::Action::apply || action == DisplayDesiredStateIntent::Action::rollback;
    return (desiredState ? "display-config " : "") + std::string(rawValue(action));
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
    // The "change" key tells the two forms apart. A bare record has no outer action to read, so
    // `decoded.action` keeps its default, apply.
    if (!object.contains("change")) {
        decoded.change = object.get<DisplayDesiredStateRollbackRecord>();
        decoded.journalEntryID = decoded.change.id;
        intent = std::move(decoded);
        return;
    }
    const auto action = requiredString(object, "action");
    bool known = false;
    // An action added to the enumeration needs a place in this list as well as in rawValue;
    // otherwise to_json would write it and this function would refuse it.
    for (const auto candidate :
         {DisplayDesiredStateIntent::Action::apply, DisplayDesiredStateIntent::Action::rollback,
          DisplayDesiredStateIntent::Action::safePreset, DisplayDesiredStateIntent::Action::safeScene}) {
        if (action == rawValue(candidate)) {
            decoded.action = candidate;
            known = true;
        }
    }
    if (!known) {
        throw JSONDecodingError("\"action\" is not an action that writes colour tables: \"" + action + "\"");
    }
    const auto idText = requiredString(object, "journalEntryID");
    const auto id = uuidFromString(idText);
    if (!id) {
        throw JSONDecodingError("\"journalEntryID\" is not a UUID: \"" + idText + "\"");
    }
    decoded.journalEntryID = *id;
    decoded.change = object.at("change").get<DisplayDesiredStateRollbackRecord>();
    // Moved into place last, so a bad action, UUID or nested record leaves the caller's intent
    // unchanged.
    intent = std::move(decoded);
}

} // namespace ulvo
