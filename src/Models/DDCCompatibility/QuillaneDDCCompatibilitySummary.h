#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDCCompatibility/QuillaneDDCCompatibilityRow.h"
#include "Models/DDCCompatibility/QuillaneDDCDeliveryClass.h"

namespace ulvo {

// How many displays the matrix holds and how many of them fall in each delivery class.
struct QuillaneDDCCompatibilitySummary {
    std::int64_t displayCount = 0;
    // Only the classes that occur; written as an object keyed by the class's raw value.
    std::map<QuillaneDDCDeliveryClass, std::int64_t> countsByDeliveryClass;

    // The number of rows, and one count per delivery class that some row has.
    static QuillaneDDCCompatibilitySummary fromRows(const std::vector<QuillaneDDCCompatibilityRow>& rows);

    bool operator==(const QuillaneDDCCompatibilitySummary&) const = default;
};

// Both keys are written and required. A member of "countsByDeliveryClass" whose name is not a
// delivery-class raw value, or whose value is not an integer, fails the decoding.
void to_json(nlohmann::json& json, const QuillaneDDCCompatibilitySummary& summary);
void from_json(const nlohmann::json& json, QuillaneDDCCompatibilitySummary& summary);

} // namespace ulvo
