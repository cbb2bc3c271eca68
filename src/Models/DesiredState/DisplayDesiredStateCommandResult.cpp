/*
 * Builds the JSON report of one command, nesting the plan, the changes and the rollback items
 * through their own conversions.
 */
#include "Models/DesiredState/DisplayDesiredStateCommandResult.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DisplayDesiredStateCommandResult& result) {
    json = nlohmann::json::object();
    json["action"] = result.action;
    json["localOnly"] = result.localOnly;
    json["telemetry"] = result.telemetry;
    setIfPresent(json, "plan", result.plan);
    // The array is created before the loop because push_back alone would never run for an empty
    // list, and the key would then be missing. The same holds for the two lists below.
    json["applied"] = nlohmann::json::array();
    for (const auto& change : result.applied) {
        json["applied"].push_back(change);
    }
    json["blocked"] = nlohmann::json::array();
    for (const auto& reason : result.blocked) {
        json["blocked"].push_back(reason);
    }
    json["rolledBack"] = nlohmann::json::array();
    for (const auto& item : result.rolledBack) {
        json["rolledBack"].push_back(item);
    }
    if (!result.interrupted.empty()) {
        json["interrupted"] = result.interrupted;
    }
    if (!result.warnings.empty()) {
        json["warnings"] = result.warnings;
    }
}

} // namespace ulvo
