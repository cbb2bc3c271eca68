/*
 * Turns one display's change into a JSON object, leaving the status and the adjustments to their
 * own conversions.
 */
#include "Models/DesiredState/DisplayDesiredStateChange.h"

#include <nlohmann/json.hpp>

namespace ulvo {

void to_json(nlohmann::json& json, const DisplayDesiredStateChange& change) {
    json = nlohmann::json::object();
    json["status"] = change.status;
    json["displayID"] = change.displayID;
    json["displayName"] = change.displayName;
    json["identityRawValue"] = change.identityRawValue;
    json["selector"] = change.selector;
    // "current" is written in both branches, so a reader finds the key either way and recognises
    // unknown values by the null.
    if (change.currentUnknown) {
        json["current"] = nullptr;
        json["currentUnknown"] = true;
    } else {
        json["current"] = change.current;
    }
    json["desired"] = change.desired;
    json["changedFields"] = change.changedFields;
    json["isSafeSoftwareOnly"] = change.isSafeSoftwareOnly;
}

} // namespace ulvo
