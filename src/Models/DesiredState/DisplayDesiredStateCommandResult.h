#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DesiredState/DisplayDesiredStateChange.h"
#include "Models/DesiredState/DisplayDesiredStatePlan.h"
#include "Models/DesiredState/DisplayDesiredStateRollbackItem.h"

namespace ulvo {

// What every desired-state command action reports: the plan it made (plan, drift and apply),
// what an apply wrote, what a rollback restored, and every reason that refused or spoiled an
// apply or a rollback.
struct DisplayDesiredStateCommandResult {
    // "plan", "drift", "apply" or "rollback".
    std::string action;
    bool localOnly = true;
    std::string telemetry = "none";
    std::optional<DisplayDesiredStatePlan> plan;
    std::vector<DisplayDesiredStateChange> applied;
    std::vector<std::string> blocked;
    std::vector<DisplayDesiredStateRollbackItem> rolledBack;
    // What an interrupted apply or rollback had left and how it was repaired (apply, rollback),
    // or what the next apply or rollback will repair (plan, drift).
    std::vector<std::string> interrupted;
    // What went wrong beside the outcome and did not change it: a journal entry that could not be
    // stored.
    std::vector<std::string> warnings;

    bool operator==(const DisplayDesiredStateCommandResult&) const = default;
};

// "plan" is left out when absent; the three lists are always written, empty ones as [];
// "interrupted" and "warnings" only when not empty. Only ever written.
void to_json(nlohmann::json& json, const DisplayDesiredStateCommandResult& result);

} // namespace ulvo
