/*
 * Counts matrix rows by delivery class and converts the result to and from JSON. The counts travel
 * as a nested object keyed by the raw text of the class, so reading has to map each key back to a
 * class before it can store the number.
 */
#include "Models/DDCCompatibility/DDCCompatibilitySummary.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/DDCCompatibility/DDCCompatibilityJSONDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

DDCCompatibilitySummary DDCCompatibilitySummary::fromRows(const std::vector<DDCCompatibilityRow>& rows) {
    DDCCompatibilitySummary summary;
    summary.displayCount = static_cast<std::int64_t>(rows.size());
    for (const auto& row : rows) {
        // Indexing creates a missing entry at zero before the increment, so classes without rows
        // get no entry. Two fullResponse rows and one checkFailed row give a `displayCount` of 3
        // and counts of 2 and 1.
        ++summary.countsByDeliveryClass[row.deliveryClass];
    }
    return summary;
}

void to_json(nlohmann::json& json, const DDCCompatibilitySummary& summary) {
    // Created explicitly as an object so that a summary without rows writes {} instead of null,
    // which the reader would reject.
    auto counts = nlohmann::json::object();
    for (const auto& [deliveryClass, count] : summary.countsByDeliveryClass) {
        counts[rawValue(deliveryClass)] = count;
    }
    json = nlohmann::json::object();
    json["displayCount"] = summary.displayCount;
    json["countsByDeliveryClass"] = std::move(counts);
}

void from_json(const nlohmann::json& json, DDCCompatibilitySummary& summary) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "compatibility summary");
    DDCCompatibilitySummary decoded;
    decoded.displayCount = requiredInteger<std::int64_t>(object, "displayCount");
    const auto& counts = requireObject(requiredMember(object, "countsByDeliveryClass"), "countsByDeliveryClass");
    for (const auto& [name, count] : counts.items()) {
        const auto deliveryClass = fromRawValue<DDCDeliveryClass>(name);
        if (!deliveryClass) {
            throw JSONDecodingError("unknown delivery class \"" + name + "\"");
        }
        // Read again by key, so the count passes the same strict integer check as `displayCount`.
        // The total is not recomputed from these counts.
        decoded.countsByDeliveryClass[*deliveryClass] = requiredInteger<std::int64_t>(counts, name.c_str());
    }
    summary = std::move(decoded);
}

} // namespace ulvo
