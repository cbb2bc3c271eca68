/*
 * Writes a command's failure as a JSON object, in which the "notices" key appears only when there
 * are notices.
 */
#include "Models/CLI/CLIErrorResponse.h"

#include <nlohmann/json.hpp>

namespace ulvo {

void to_json(nlohmann::json& json, const CLIErrorResponse& response) {
    json = nlohmann::json::object();
    json["schemaVersion"] = response.schemaVersion;
    json["error"] = response.error;
    json["exitCode"] = response.exitCode;
    json["message"] = response.message;
    if (!response.notices.empty()) json["notices"] = response.notices;
}

} // namespace ulvo
