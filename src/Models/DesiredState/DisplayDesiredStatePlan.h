#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DesiredState/DisplayDesiredStateChange.h"
#include "Models/DesiredState/DisplayDesiredStatePlanMode.h"
#include "Models/DesiredState/DisplayDesiredStatePlanStatus.h"

namespace ulvo {

inline constexpr const char* displayDesiredStateMutationPolicy =
    "plan/drift perform zero writes; apply writes only safe software desired values after rollback capture";
inline constexpr const char* displayDesiredStateUnsupportedActionPolicy =
    "DDC/input/resolution/HDR/undocumented display API actions are rejected and never executed";

// What a desired-state file means for the visible displays: one change per block, in file
// order. The policy texts are part of every plan so that its JSON explains itself.
struct DisplayDesiredStatePlan {
    using Mode = DisplayDesiredStatePlanMode;
    using Status = DisplayDesiredStatePlanStatus;

    std::int64_t schemaVersion = 1;
    Mode mode = Mode::plan;
    bool localOnly = true;
    std::string mutationPolicy = displayDesiredStateMutationPolicy;
    std::string unsupportedActionPolicy = displayDesiredStateUnsupportedActionPolicy;
    std::vector<DisplayDesiredStateChange> changes;
    std::vector<std::string> blockedReasons;

    // True when at least one change is planned or has drifted.
    bool hasChanges() const;

    bool operator==(const DisplayDesiredStatePlan&) const = default;
};

// Every field under its own name. Only ever written.
void to_json(nlohmann::json& json, const DisplayDesiredStatePlan& plan);

} // namespace ulvo
