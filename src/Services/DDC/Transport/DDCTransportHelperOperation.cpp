/*
 * Ties the helper operations to the strings that stand for them in the JSON messages, with one
 * constant table serving both directions. Encoding runs from to_json through rawValue to that
 * table, and fromRawValue looks the string up the other way.
 */
#include "Services/DDC/Transport/DDCTransportHelperOperation.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto ddcTransportHelperOperationRawValues = rawValueTable<DDCTransportHelperOperation>({
    {DDCTransportHelperOperation::resolve, "resolve"},
    {DDCTransportHelperOperation::availability, "availability"},
    {DDCTransportHelperOperation::read, "read"},
    {DDCTransportHelperOperation::write, "write"},
});
// Stops the build when the table and the list of all cases differ, so a case added to only one of
// them is noticed here.
static_assert(ddcTransportHelperOperationRawValues.listsExactly(ddcTransportHelperOperationAllCases));

std::string rawValue(DDCTransportHelperOperation operation) {
    return std::string(ddcTransportHelperOperationRawValues.rawValue(operation));
}

template <>
std::optional<DDCTransportHelperOperation> fromRawValue<DDCTransportHelperOperation>(std::string_view rawValue) {
    return ddcTransportHelperOperationRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DDCTransportHelperOperation operation) {
    json = rawValue(operation);
}

void from_json(const nlohmann::json& json, DDCTransportHelperOperation& operation) {
    operation = json_decoding::enumerationCase<DDCTransportHelperOperation>(json, "helper operation");
}

} // namespace ulvo
