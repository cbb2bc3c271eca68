#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplayID.h"

namespace ulvo {

// One display that a journalled action concerned, as it was at the time of the action.
struct RecoveryJournalTarget {
    DisplayID displayID = 0;
    std::string displayIdentityRawValue;
    std::string displayName;

    // The display number in decimal, "-", and the identity raw value: "5-abc".
    std::string id() const;

    bool operator==(const RecoveryJournalTarget&) const = default;
};

// Keys equal the field names; all three are required ("displayID" a number that fits 32 bits
// without sign).
void to_json(nlohmann::json& json, const RecoveryJournalTarget& target);
// The same members in the order of the fields, as the stored journal keeps them.
void to_json(nlohmann::ordered_json& json, const RecoveryJournalTarget& target);
void from_json(const nlohmann::json& json, RecoveryJournalTarget& target);

} // namespace ulvo
