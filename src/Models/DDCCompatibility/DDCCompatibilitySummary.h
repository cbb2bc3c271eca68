#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDCCompatibility/DDCCompatibilityRow.h"
#include "Models/DDCCompatibility/DDCDeliveryClass.h"

namespace ulvo {

// How many displays the matrix holds and how many of them fall in each delivery class.
struct DDCCompatibilitySummary {
    std::int64_t displayCount = 0;
    // Only the classes that occur; written as an object keyed by the class's raw value.
    std::map<DDCDeliveryClass, std::int64_t> countsByDeliveryClass;

    // The number of rows, and one count per delivery class that some row has.
    static DDCCompatibilitySummary fromRows(const std::vector<DDCCompatibilityRow>& rows);

    bool operator==(const DDCCompatibilitySummary&) const = default;
};

// Both keys are written and required. A member of "countsByDeliveryClass" whose name is not a
// delivery-class raw value, or whose value is not an integer, fails the decoding.
void to_json(nlohmann::json& json, const DDCCompatibilitySummary& summary);
void from_json(const nlohmann::json& json, DDCCompatibilitySummary& summary);

} // namespace ulvo
