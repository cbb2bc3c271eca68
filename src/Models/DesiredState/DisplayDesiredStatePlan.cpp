/*
 * Tells whether a plan holds displays with differing values, and writes the plan as JSON with its
 * changes nested in it.
 */
#include "Models/DesiredState/DisplayDesiredStatePlan.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ulvo {

bool DisplayDesiredStatePlan::hasChanges() const {
    // An empty list gives false, and so does a plan whose changes are all unchanged or blocked.
    return std::any_of(changes.begin(), changes.end(), [](const DisplayDesiredStateChange& change) {
        return change.status == Status::planned || change.status == Status::drift;
    });
}

void to_json(nlohmann::json& json, const DisplayDesiredStatePlan& plan) {
    json = nlohmann::json::object();
    json["schemaVersion"] = plan.schemaVersion;
    json["mode"] = plan.mode;
    json["localOnly"] = plan.localOnly;
    json["mutationPolicy"] = plan.mutationPolicy;
    json["unsupportedActionPolicy"] = plan.unsupportedActionPolicy;
    json["changes"] = plan.changes;
    json["blockedReasons"] = plan.blockedReasons;
}

} // namespace ulvo
