#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// The failure document of a command run with "--json", written to standard error.
struct CLIErrorResponse {
    // Always 1.
    std::int64_t schemaVersion = 1;
    // Always true.
    bool error = true;
    // The status the process ends with: 1, 2 or 3.
    std::int32_t exitCode = 0;
    // The text the command would have printed without "--json", line feeds included.
    std::string message{};
    // What the user must hear beside the failure (as CLIResponse::notices). Left out when empty.
    std::vector<std::string> notices{};

    bool operator==(const CLIErrorResponse&) const = default;
};

void to_json(nlohmann::json& json, const CLIErrorResponse& response);

} // namespace ulvo
