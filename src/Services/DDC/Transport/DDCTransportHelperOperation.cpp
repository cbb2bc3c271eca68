#include "Services/DDC/Transport/DDCTransportHelperOperation.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(DDCTransportHelperOperation operation)
{
    switch (operation) {
    case DDCTransportHelperOperation::resolve: return "resolve";
    case DDCTransportHelperOperation::availability: return "availability";
    case DDCTransportHelperOperation::read: return "read";
    case DDCTransportHelperOperation::write: return "write";
    }
    return "resolve";
}

template <>
std::optional<DDCTransportHelperOperation> fromRawValue<DDCTransportHelperOperation>(std::string_view rawValue)
{
    for (const auto operation : ddcTransportHelperOperationAllCases)
        if (ulvo::rawValue(operation) == rawValue) return operation;
    return std::nullopt;
}

void to_json(nlohmann::json& json, DDCTransportHelperOperation operation)
{
    json = rawValue(operation);
}

void from_json(const nlohmann::json& json, DDCTransportHelperOperation& operation)
{
    operation = json_decoding::enumerationCase<DDCTransportHelperOperation>(json, "helper operation");
}

} // namespace ulvo
