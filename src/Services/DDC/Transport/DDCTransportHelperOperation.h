/*
 * Declares the operations a helper process can be asked for, with the conversions that carry them
 * as strings through JSON.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// What a helper process is asked to do, by its raw value on the wire.
enum class DDCTransportHelperOperation {
    resolve,
    availability,
    read,
    write,
};

// The size is written out: a fifth entry does not compile until it is raised, and raising it
// without an entry would repeat resolve, the enumerator of value 0.
inline constexpr std::array<DDCTransportHelperOperation, 4> ddcTransportHelperOperationAllCases{
    DDCTransportHelperOperation::resolve,
    DDCTransportHelperOperation::availability,
    DDCTransportHelperOperation::read,
    DDCTransportHelperOperation::write,
};

std::string rawValue(DDCTransportHelperOperation operation);
template <>
std::optional<DDCTransportHelperOperation> fromRawValue<DDCTransportHelperOperation>(std::string_view rawValue);

void to_json(nlohmann::json& json, DDCTransportHelperOperation operation);
void from_json(const nlohmann::json& json, DDCTransportHelperOperation& operation);

} // namespace ulvo
