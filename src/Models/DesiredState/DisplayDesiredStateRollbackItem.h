#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"

namespace ulvo {

// One display whose saved software values a rollback restored.
struct DisplayDesiredStateRollbackItem {
    std::string identityRawValue;
    // The name saved with the rollback data, or the identity raw value when none was saved.
    std::string displayName;
    // The earlier adjustment written back.
    ColorAdjustment restored;

    bool operator==(const DisplayDesiredStateRollbackItem&) const = default;
};

// All three fields under their own names. Only ever written.
void to_json(nlohmann::json& json, const DisplayDesiredStateRollbackItem& item);

} // namespace ulvo
